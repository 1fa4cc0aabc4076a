// Fuzzes what the machine registry reads from other processes: window record files and
// posted-message datagrams. A record that parses must fit the limits and survive a rewrite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "platform/machine/datagram.h"
#include "platform/machine/window_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telvane::machine;
  DecodeDatagram(std::span(data, size));
  auto record = ParseRecord(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!record) return 0;
  if (!RecordFitsLimits(*record)) std::abort();
  auto again = ParseRecord(FormatRecord(*record));
  if (!again || again->handle != record->handle || again->className != record->className ||
      again->title != record->title || again->properties != record->properties)
    std::abort();
  return 0;
}
