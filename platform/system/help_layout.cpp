#include "platform/system/help_layout.h"

#include <algorithm>

namespace telvane::help {

namespace {

// A word, or the part of a word that belongs to one span.
struct Atom {
  std::string text;
  int link = -1;
  bool spaceBefore = false;   // a line may break before it
};

std::vector<Atom> AtomsOf(const Paragraph& paragraph, std::vector<DWORD>& links) {
  std::vector<Atom> atoms;
  bool space = false;
  for (const Span& span : paragraph.spans) {
    int link = -1;
    if (span.link) {
      link = static_cast<int>(links.size());
      links.push_back(*span.link);
    }
    bool inWord = false;
    for (char c : span.text) {
      if (c == ' ') {
        space = true;
        inWord = false;
        continue;
      }
      if (!inWord) {
        atoms.push_back(Atom{std::string(), link, space && !atoms.empty()});
        space = false;
        inWord = true;
      }
      atoms.back().text.push_back(c);
    }
  }
  return atoms;
}

class Wrapper {
 public:
  Wrapper(const LayoutMetrics& m, TopicLayout& out) : m_(m), out_(out), space_(TextWidth(m, " ")) {}

  // Lays out one paragraph whose first line starts at `top`; returns the bottom of its last line.
  int paragraph(const Paragraph& p, int top) {
    y_ = top;
    x_ = 0;
    left_ = 0;
    mergeable_ = false;
    if (!p.marker.empty()) {
      // The mark ends a blank's width before the item's text, where the column has room.
      left_ = std::min(m_.itemIndent, std::max(0, m_.width - 1));
      const int width = TextWidth(m_, p.marker);
      out_.pieces.push_back(Piece{std::max(0, left_ - space_ - width), y_, width, p.marker, -1});
    }
    const std::vector<Atom> atoms = AtomsOf(p, out_.links);
    for (std::size_t i = 0; i < atoms.size();) {
      // A group of atoms without a blank between them is a word: it wraps as one.
      std::size_t end = i + 1;
      while (end < atoms.size() && !atoms[end].spaceBefore) ++end;
      group(atoms, i, end);
      i = end;
    }
    return y_ + m_.lineHeight;
  }

 private:
  int available() const { return std::max(1, m_.width - left_); }

  void newLine() {
    y_ += m_.lineHeight;
    x_ = 0;
    mergeable_ = false;
  }

  void group(const std::vector<Atom>& atoms, std::size_t from, std::size_t to) {
    int width = 0;
    for (std::size_t i = from; i < to; ++i) width += TextWidth(m_, atoms[i].text);
    bool spaced = false;
    if (x_ > 0) {
      if (x_ + space_ + width <= available()) {
        x_ += space_;
        spaced = true;
      } else {
        newLine();
      }
    }
    for (std::size_t i = from; i < to; ++i) {
      atom(atoms[i], spaced);
      spaced = false;
    }
  }

  // Places an atom, cutting it where even a line of its own cannot hold it.
  void atom(const Atom& a, bool spaced) {
    std::size_t pos = 0;
    while (pos < a.text.size()) {
      std::size_t end = pos;
      int width = 0;
      while (end < a.text.size()) {
        const int w = m_.advance[static_cast<unsigned char>(a.text[end])];
        if (x_ + width + w > available() && (end > pos || x_ > 0)) break;
        width += w;
        ++end;
      }
      if (end == pos) {   // nothing fits after what the line holds
        newLine();
        spaced = false;
        continue;
      }
      add(a.text.substr(pos, end - pos), width, a.link, spaced);
      spaced = false;
      pos = end;
    }
  }

  void add(std::string text, int width, int link, bool spaced) {
    Piece* last = out_.pieces.empty() ? nullptr : &out_.pieces.back();
    if (mergeable_ && last && last->link == link && last->y == y_) {
      if (spaced) last->text.push_back(' ');
      last->text += text;
      last->width = left_ + x_ + width - last->x;
    } else {
      out_.pieces.push_back(Piece{left_ + x_, y_, width, std::move(text), link});
    }
    x_ += width;
    mergeable_ = true;
  }

  const LayoutMetrics& m_;
  TopicLayout& out_;
  const int space_;
  int y_ = 0;
  int x_ = 0;      // within the column that starts at left_
  int left_ = 0;
  bool mergeable_ = false;   // the last piece ends where the next one would start
};

}  // namespace

int TextWidth(const LayoutMetrics& metrics, std::string_view text) {
  int width = 0;
  for (char c : text) width += metrics.advance[static_cast<unsigned char>(c)];
  return width;
}

TopicLayout LayOutTopic(const Topic& topic, const LayoutMetrics& metrics) {
  TopicLayout out;
  Wrapper wrapper(metrics, out);
  int y = 0;
  for (std::size_t i = 0; i < topic.paragraphs.size(); ++i) {
    const int bottom = wrapper.paragraph(topic.paragraphs[i], y);
    out.height = bottom;
    const bool items = !topic.paragraphs[i].marker.empty() && i + 1 < topic.paragraphs.size() &&
                       !topic.paragraphs[i + 1].marker.empty();
    y = bottom + (items ? metrics.itemGap : metrics.paragraphGap);
  }
  return out;
}

}  // namespace telvane::help
