#include "port/settings/private/toml_edit.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "port/settings/private/toml_text.h"

namespace vexar::port::toml_edit {
namespace {

using toml_text::Lines;

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The text a node's source region covers.
std::string_view regionText(std::string_view text, const Lines& lines,
                            const toml::source_region& region) {
  const size_t begin = lines.offset(int(region.begin.line), int(region.begin.column));
  const size_t end = lines.offset(int(region.end.line), int(region.end.column));
  // The offsets are unsigned, so a region that ends before it begins must not reach the
  // subtraction, which would wrap to a huge length.
  return end > begin ? text.substr(begin, end - begin) : std::string_view{};
}

// Whether a table was opened by a header line ([name] or [[name]]) rather than inside a line
// (an inline table, or a dotted key such as a.b = 1).
bool opensWithHeader(std::string_view text, const Lines& lines, const toml::node& node) {
  const toml::table* table = node.as_table();
  if (table == nullptr || table->is_inline()) return false;
  return regionText(text, lines, node.source()).starts_with("[");
}

// Whether `table` is opened by its own header [section] (and not only made by [section.sub]).
bool hasOwnHeader(std::string_view text, const Lines& lines, const toml::table& table,
                  std::string_view section) {
  if (!opensWithHeader(text, lines, table)) return false;
  std::string_view header = regionText(text, lines, table.source());
  if (!header.starts_with("[") || !header.ends_with("]") || header.starts_with("[[")) {
    return false;
  }
  header = trimmed(header.substr(1, header.size() - 2));
  // The name may stand bare, in double quotes or in single quotes. A header [display.sub] yields
  // display.sub, which matches none of the three for display.
  return header == section || header == toml_text::quoted(section) ||
         header == "'" + std::string(section) + "'";
}

// The first line of every header in the document.
void collectHeaderLines(std::string_view text, const Lines& lines, const toml::node& node,
                        std::vector<int>& header_lines) {
  if (const toml::table* table = node.as_table()) {
    if (opensWithHeader(text, lines, node)) header_lines.push_back(int(node.source().begin.line));
    // Goes down into every table, since [a.b] hangs below a in the tree wherever it stands in the
    // file. The lines therefore come in tree order, not sorted.
    for (auto&& [name, child] : *table) collectHeaderLines(text, lines, child, header_lines);
  } else if (const toml::array* array = node.as_array()) {
    for (const toml::node& element : *array) {
      collectHeaderLines(text, lines, element, header_lines);
    }
  }
}

// The last line any value of this table's own lines reaches (a multi-line array or string
// ends below its key), leaving out the tables opened by headers of their own.
void lastValueLine(std::string_view text, const Lines& lines, const toml::table& table, int& last) {
  for (auto&& [name, child] : table) {
    if (opensWithHeader(text, lines, child)) continue;
    // The array node is not a table, so the test above lets it pass; its first element shows
    // whether it was written with [[name]] headers. An array of inline tables is an ordinary value
    // and still counts.
    if (child.is_array_of_tables() && !child.as_array()->empty() &&
        opensWithHeader(text, lines, *child.as_array()->get(0))) {
      continue;
    }
    const toml::table* dotted = child.as_table();
    if (dotted != nullptr && !dotted->is_inline()) {
      // A dotted key such as a.b = 1 makes a table whose values lie among this section's own
      // lines, so they count too.
      lastValueLine(text, lines, *dotted, last);
    } else {
      last = std::max({last, int(child.source().end.line), int(name.source().end.line)});
    }
  }
}

Edited addToSection(std::string_view text, const Lines& lines, const toml::table& document,
                    const toml::table& table, std::string_view key, std::string_view value) {
  const int header_line = int(table.source().begin.line);
  std::vector<int> header_lines;
  collectHeaderLines(text, lines, document, header_lines);
  int last = header_line;
  lastValueLine(text, lines, table, last);
  // A value never reaches past the next header; this only guards against a parser surprise.
  for (int line : header_lines) {
    if (line > header_line) last = std::min(last, line - 1);
  }
  std::string out(text.substr(0, lines.end(last)));
  if (!out.empty() && out.back() != '\n') out += lines.newline();
  if (last != header_line) out += lines.indent(last);
  out += toml_text::key(key) + " = " + std::string(value);
  out += lines.newline();
  out += text.substr(lines.end(last));
  return out;
}

Edited appendSection(std::string_view text, const Lines& lines, std::string_view section,
                     std::string_view key, std::string_view value) {
  std::string out(text);
  if (!out.empty() && out.back() != '\n') out += lines.newline();
  // One blank line between the last line and the new section.
  if (lines.count() > 0 &&
      !trimmed(text.substr(lines.start(lines.count()),
                           lines.contentEnd(lines.count()) - lines.start(lines.count())))
           .empty()) {
    out += lines.newline();
  }
  out += "[" + toml_text::key(section) + "]";
  out += lines.newline();
  out += toml_text::key(key) + " = " + std::string(value);
  out += lines.newline();
  return out;
}

Edited edit(std::string_view text, const toml::table& parsed, std::string_view section,
            std::string_view key, std::string_view value) {
  const Lines lines(text);
  const toml::node* section_node = parsed.get(section);
  if (section_node == nullptr) return appendSection(text, lines, section, key, value);
  const toml::table* table = section_node->as_table();
  if (table == nullptr) return Failure{std::string(section) + " is not a section here"};

  if (const toml::node* old = table->get(key)) {
    if (opensWithHeader(text, lines, *old) || old->is_array_of_tables() ||
        (old->is_table() && !old->as_table()->is_inline())) {
      return Failure{"it is written as a section here"};
    }
    const toml::source_region& region = old->source();
    const size_t begin = lines.offset(int(region.begin.line), int(region.begin.column));
    const size_t end = lines.offset(int(region.end.line), int(region.end.column));
    std::string out(text.substr(0, begin));
    out += value;
    out += text.substr(end);
    return out;
  }
  if (table->is_inline()) {
    return Failure{"[" + std::string(section) + "] is written as an inline table"};
  }
  if (hasOwnHeader(text, lines, *table, section)) {
    return addToSection(text, lines, parsed, *table, key, value);
  }
  // Made only by headers such as [display.sub] (a header of its own may follow them) or by
  // dotted keys (it may not: the check below refuses that).
  return appendSection(text, lines, section, key, value);
}

}  // namespace

Parsed parse(std::string_view text) {
  if (const std::optional<int> line = toml_text::nestingTooDeepAt(text, kMaxDotsPerStatement)) {
    return ParseError{"nested too deeply (more than " + std::to_string(kMaxDotsPerStatement) +
                          " dots in one statement)",
                      *line, 1};
  }
  try {
    return toml::parse(text);
  } catch (const toml::parse_error& error) {
    return ParseError{std::string(error.description()), int(error.source().begin.line),
                      int(error.source().begin.column)};
  } catch (const std::exception& error) {  // out of memory, or a parser surprise
    return ParseError{error.what(), 1, 1};
  }
}

std::optional<std::string> spelling(const toml::node& node) {
  if (const auto* flag = node.as_boolean()) return flag->get() ? "true" : "false";
  if (const auto* number = node.as_integer()) return std::to_string(number->get());
  if (const auto* text = node.as_string()) return toml_text::quoted(text->get());
  if (const auto* array = node.as_array()) {
    std::vector<std::string> items;
    for (const toml::node& element : *array) {
      const auto* item = element.as_string();
      // Only arrays of strings can be spelt; one element of another type refuses the whole array,
      // while an empty array gives [].
      if (item == nullptr) return std::nullopt;
      items.push_back(item->get());
    }
    return toml_text::array(items);
  }
  return std::nullopt;
}

Edited setValue(std::string_view text, const toml::table& parsed, std::string_view section,
                std::string_view key, std::string_view value) {
  Edited edited = edit(text, parsed, section, key, value);
  if (!edited) return edited;
  const Parsed check = parse(*edited);
  const toml::node* written = nullptr;
  if (check) {
    if (const toml::table* table = check->get_as<toml::table>(section)) {
      written = table->get(key);
    }
  }
  if (written == nullptr || spelling(*written) != value) {
    return Failure{"the file's layout does not allow it; change it by hand"};
  }
  return edited;
}

}  // namespace vexar::port::toml_edit
