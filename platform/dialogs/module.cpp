/*
 * Keeps the program's built-in resource scripts and the modules made from them, and finds their
 * dialogs, accelerator tables and icons. RegisterEmbeddedScripts fills a catalogue by upper-case
 * name. LoadModule looks names up there, parses the scripts and returns a handle that is the
 * address of a Module in a registry this code only appends to, so a handle stays valid and every
 * lookup compares addresses. Icon files are checked when the module is made and then referenced in
 * place. Both loaders install the icon loader before returning a module.
 */
#include "platform/dialogs/module.h"

#include <cctype>
#include <map>
#include <memory>
#include <stdexcept>

namespace telvane::dialogs {
namespace {

struct Module {
  std::vector<std::string> scriptNames;   // empty for modules made from texts
  std::vector<ResourceScript> scripts;
  // Icon name (upper case) → its PNG bytes; the bytes live in the embedded data.
  std::map<std::string, std::span<const unsigned char>> icons;
};

struct Registry {
  std::map<std::string, EmbeddedScript> catalogue;   // by upper-case name
  std::vector<std::unique_ptr<Module>> modules;
};

Registry& registry() {
  // Created on the first call and shared by every function here.
  static Registry r;
  return r;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

Module* AsModule(HINSTANCE h) {
  for (const auto& m : registry().modules) {
    // Any handle not made by MakeModule matches nothing and yields nullptr.
    if (reinterpret_cast<HINSTANCE>(m.get()) == h) return m.get();
  }
  return nullptr;
}

HINSTANCE MakeModule(std::span<const EmbeddedScript> sources, std::vector<std::string> names) {
  auto module = std::make_unique<Module>();
  module->scriptNames = std::move(names);
  for (const EmbeddedScript& source : sources) {
    ResourceScript script = ParseResourceScript(source.text, std::string(source.name));
    for (const IconResource& icon : script.icons) {
      std::span<const unsigned char> bytes;
      for (const EmbeddedFile& f : source.files) {
        // When several embedded files share the path, the last one wins.
        if (f.path == icon.file) bytes = f.bytes;
      }
      // The throw happens before the module is registered, so a failed load leaves no module
      // behind.
      if (bytes.empty())
        throw ResourceScriptError(script.file, icon.line, "icon file '" + icon.file + "' was not embedded");
      // emplace keeps the first icon of a name; a later one with the same name, even in another
      // script, is ignored.
      module->icons.emplace(Upper(icon.name), bytes);
    }
    module->scripts.push_back(std::move(script));
  }
  registry().modules.push_back(std::move(module));
  // The handle is the Module's address, which the registry keeps alive.
  return reinterpret_cast<HINSTANCE>(registry().modules.back().get());
}

template <typename T>
const T* FindIn(const std::vector<T>& items, const std::string& key) {
  for (const T& item : items) {
    // Scripts and items are searched in order, so the first match wins.
    if (SameResourceName(item.name, key)) return &item;
  }
  return nullptr;
}

}  // namespace

std::string ResourceKey(LPCSTR name) {
  auto value = reinterpret_cast<std::uintptr_t>(name);
  // Values below 0x10000 are integer ids rather than string pointers and become "#" keys: 101
  // gives "#101".
  if (value < 0x10000) return "#" + std::to_string(value);
  return name;
}

void RegisterEmbeddedScripts(std::span<const EmbeddedScript> scripts) {
  // Registering a name again replaces the earlier entry.
  for (const EmbeddedScript& s : scripts) registry().catalogue[Upper(s.name)] = s;
}

HINSTANCE LoadModule(std::initializer_list<std::string_view> scriptNames) {
  return LoadModule(std::span<const std::string_view>(scriptNames.begin(), scriptNames.size()));
}

HINSTANCE LoadModule(std::span<const std::string_view> scriptNames) {
  std::vector<std::string> names;
  std::vector<EmbeddedScript> sources;
  for (std::string_view n : scriptNames) {
    auto it = registry().catalogue.find(Upper(n));
    if (it == registry().catalogue.end())
      throw std::invalid_argument("resource script '" + std::string(n) + "' is not built into this program");
    names.push_back(Upper(n));
    sources.push_back(it->second);
  }
  InstallIconLoader();
  for (const auto& m : registry().modules) {
    // Only the same names in the same order reuse a module: "A","B" and "B","A" make two; an empty
    // list never matches and always makes a new one.
    if (!m->scriptNames.empty() && m->scriptNames == names) return reinterpret_cast<HINSTANCE>(m.get());
  }
  return MakeModule(sources, std::move(names));
}

HINSTANCE LoadModuleFromScripts(std::span<const EmbeddedScript> scripts) {
  InstallIconLoader();
  // Always a fresh module; with no script names it is never reused by LoadModule.
  return MakeModule(scripts, {});
}

bool IsModule(HINSTANCE module) { return AsModule(module) != nullptr; }

const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCSTR name) {
  Module* m = AsModule(module);
  if (!m || !name) return nullptr;
  std::string key = ResourceKey(name);
  for (const ResourceScript& s : m->scripts) {
    if (const DialogTemplate* d = FindIn(s.dialogs, key)) return d;
  }
  return nullptr;
}

const AcceleratorTable* FindAcceleratorTable(HINSTANCE module, LPCSTR name) {
  Module* m = AsModule(module);
  if (!m || !name) return nullptr;
  std::string key = ResourceKey(name);
  for (const ResourceScript& s : m->scripts) {
    if (const AcceleratorTable* t = FindIn(s.accelerators, key)) return t;
  }
  return nullptr;
}

const AcceleratorTable* AcceleratorTableFromHandle(HACCEL table) {
  if (!table) return nullptr;
  for (const auto& m : registry().modules) {
    for (const ResourceScript& s : m->scripts) {
      for (const AcceleratorTable& t : s.accelerators) {
        // An accelerator handle is the address of the table inside its script.
        if (reinterpret_cast<HACCEL>(const_cast<AcceleratorTable*>(&t)) == table) return &t;
      }
    }
  }
  return nullptr;
}

std::span<const unsigned char> FindIconImage(HINSTANCE module, LPCSTR name) {
  Module* m = AsModule(module);
  if (!m || !name) return {};
  // Icons are matched by their upper-cased key, the form MakeModule stored them in.
  auto it = m->icons.find(Upper(ResourceKey(name)));
  if (it == m->icons.end()) return {};
  return it->second;
}

}  // namespace telvane::dialogs
