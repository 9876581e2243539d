// The host's description from /proc, os-release, uname and the compiler's own macros.
#include "platform/facts/host_info.h"

#include "platform/facts/machine_facts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace quorlane {
namespace {

// Builds a description of the running machine from text files, uname and the system's own counts.
// gather_host_info reads each source and hands its text to a parser that opens no file itself and
// keeps no state. The cpuinfo and meminfo parsers share one walker over "key : value" lines, whose
// visitor ends the walk by returning true. A source that cannot be read becomes "unknown", a
// default or an empty optional instead of an error.
constexpr std::string_view unknown = "unknown";
// collapse_blanks tests for the same two characters by itself, so the two must stay in step.
constexpr std::string_view blanks = " \t";

std::optional<std::string> read_text_file(const char* path) {
  // Files under /proc report a size of 0, so they are read to their end, not to a size.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  // An empty file sets the fail bit of `contents` here, but str() still gives an empty string,
  // which callers can tell from the none of a file that did not open.
  contents << in.rdbuf();
  return contents.str();
}

// The result is a view into the caller's text and lives no longer than that text does.
std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

std::string collapse_blanks(std::string_view text) {
  std::string collapsed;
  // Trimming first guarantees that the first character is not a blank, so back() below is never
  // called on an empty string. In "a \t b" the first space is kept, the tab and the second space
  // find it at the end and add nothing, and "a b" results.
  for (const char c : trim_blanks(text)) {
    const bool blank = c == ' ' || c == '\t';
    if (!blank) {
      collapsed.push_back(c);
    } else if (collapsed.back() != ' ') {
      collapsed.push_back(' ');
    }
  }
  return collapsed;
}

// Calls `visit(key, value)` for each "key : value" line, both trimmed; stops when it returns
// true.
template <typename Visit>
void for_each_cpuinfo_field(std::string_view cpuinfo, Visit visit) {
  while (!cpuinfo.empty()) {
    const std::size_t end = cpuinfo.find('\n');
    const std::string_view line = cpuinfo.substr(0, end);
    // The rest is cut off before the line is examined, so that the `continue` below moves on to
    // the next line. A last line without a line break leaves an empty view, which ends the loop.
    cpuinfo = end == std::string_view::npos ? std::string_view{} : cpuinfo.substr(end + 1);
    // Only the first colon splits the line: "a : b:c" gives the key "a" and the value "b:c". Blank
    // lines have no colon and never reach the visitor.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (visit(trim_blanks(line.substr(0, colon)), trim_blanks(line.substr(colon + 1)))) return;
  }
}

}  // namespace

std::string first_cpuinfo_value(std::string_view cpuinfo, std::string_view wanted) {
  std::string found;
  for_each_cpuinfo_field(cpuinfo, [&](std::string_view key, std::string_view value) {
    if (key != wanted || value.empty()) return false;
    found = collapse_blanks(value);
    return true;
  });
  return found;
}

std::string cpuinfo_value_of(std::string_view cpuinfo, unsigned processor,
                             std::string_view wanted) {
  std::string found;
  bool in_block = false;
  const std::string number = std::to_string(processor);
  for_each_cpuinfo_field(cpuinfo, [&](std::string_view key, std::string_view value) {
    // A block ends at the next "processor" line, as the visitor sees no blank lines. For processor
    // 1, "processor : 0" leaves in_block false, "processor : 1" sets it and "processor : 2" stops
    // the search. Fields before the first "processor" line belong to no block. The numbers are
    // compared as whole texts, so "1" does not match "10".
    if (key == "processor") {
      if (in_block) return true;
      in_block = value == number;
    } else if (in_block && key == wanted) {
      found = collapse_blanks(value);
      return true;
    }
    return false;
  });
  return found;
}

namespace {

// The whole unsigned number that `text` is, a line break after it allowed; none otherwise.
std::optional<std::uint64_t> whole_number(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so the end must be checked too:
  // "12kB" parses as 12 but ends at the "k" and is refused. A number too large for 64 bits is
  // refused through `error`.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The value of a shell-style assignment: quoted with " (where \ escapes ", \, $ and `) or with
// ', or bare.
std::string unquote_shell_value(std::string_view value) {
  value = trim_blanks(value);
  // The size check keeps a lone quote from counting as both the opening and the closing one.
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
    return std::string(value.substr(1, value.size() - 2));
  }
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // The backslash is skipped only before one of the four characters; the character after it is
      // then copied without being examined, so a pair of backslashes gives one. Before anything
      // else, or at the very end, the backslash stays in the text.
      if (value[i] == '\\' && i + 1 < value.size() &&
          std::string_view("\"\\$`").find(value[i + 1]) != std::string_view::npos) {
        ++i;
      }
      text.push_back(value[i]);
    }
    return text;
  }
  return std::string(value);
}

std::string kernel_description() {
  struct utsname names;
  if (::uname(&names) != 0) return std::string(unknown);
  return std::string(names.release) + " " + names.version + " " + names.machine;
}

}  // namespace

std::string processor_model_from_cpuinfo(std::string_view cpuinfo) {
  for (const std::string_view key : {"model name", "Hardware"}) {
    std::string model = first_cpuinfo_value(cpuinfo, key);
    if (!model.empty()) return model;
  }
  // The part number decides: without it the answer is "unknown" even where an implementer is
  // given. With implementer 0x41 and part 0xd08 the text is "CPU implementer 0x41, part 0xd08".
  const std::string part = first_cpuinfo_value(cpuinfo, "CPU part");
  if (part.empty()) return std::string(unknown);
  const std::string implementer = first_cpuinfo_value(cpuinfo, "CPU implementer");
  if (implementer.empty()) return "CPU part " + part;
  return "CPU implementer " + implementer + ", part " + part;
}

std::string pretty_name_from_os_release(std::string_view os_release) {
  constexpr std::string_view key = "PRETTY_NAME=";
  std::string name;
  while (!os_release.empty()) {
    const std::size_t end = os_release.find('\n');
    const std::string_view line = trim_blanks(os_release.substr(0, end));
    os_release = end == std::string_view::npos ? std::string_view{} : os_release.substr(end + 1);
    // A later assignment overrides an earlier one, as when the shell sources the file.
    if (line.starts_with(key)) name = unquote_shell_value(line.substr(key.size()));
  }
  // A last assignment of an empty value ends here as well, even if an earlier one held a name.
  return name.empty() ? "Linux" : name;
}

std::optional<double> mhz_from_cpufreq_khz(std::string_view text) {
  const std::optional<std::uint64_t> khz = whole_number(text);
  // Zero is treated as no answer; 3400000 kHz gives 3400.0 MHz.
  if (!khz || *khz == 0) return std::nullopt;
  return static_cast<double>(*khz) / 1000.0;
}

std::optional<std::uint64_t> memory_bytes_from_meminfo(std::string_view meminfo) {
  std::optional<std::uint64_t> bytes;
  for_each_cpuinfo_field(meminfo, [&](std::string_view key, std::string_view value) {
    if (key != "MemTotal") return false;
    constexpr std::string_view unit = " kB";
    if (value.ends_with(unit)) value.remove_suffix(unit.size());
    // The limit keeps the multiplication from wrapping round: a larger count gives none. "16384256
    // kB" loses its unit and becomes 16384256 * 1024 = 16777478144 bytes.
    if (const std::optional<std::uint64_t> kib = whole_number(trim_blanks(value));
        kib && *kib <= UINT64_MAX / 1024) {
      bytes = *kib * 1024;
    }
    // The first MemTotal line ends the walk even if its number could not be read.
    return true;
  });
  return bytes;
}

unsigned online_processor_count() {
  // The standard lets this return 0 where the count is not known, hence the second source.
  const unsigned counted = std::thread::hardware_concurrency();
  if (counted > 0) return counted;
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  // Where neither can tell, there is at least the processor running this.
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

std::string host_name() {
  // The array is zeroed and its last byte is withheld from gethostname, so the name ends in a NUL
  // even if it was cut short.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::string(unknown);
  return name;
}

HostInfo gather_host_info() {
  HostInfo host;
  const std::optional<std::string> cpuinfo = read_text_file("/proc/cpuinfo");
  host.processor_model = cpuinfo ? processor_model_from_cpuinfo(*cpuinfo) : std::string(unknown);
  host.processor_count = online_processor_count();
  std::optional<std::string> os_release = read_text_file("/etc/os-release");
  // The second path is tried only if the first could not be opened. If both fail, the empty text
  // below makes the parser give its default name.
  if (!os_release) os_release = read_text_file("/usr/lib/os-release");
  host.operating_system = pretty_name_from_os_release(os_release.value_or(""));
  host.kernel = kernel_description();
  const char* cpufreq = "/sys/devices/system/cpu/cpu0/cpufreq/";
  if (const std::optional<std::string> khz =
          read_text_file((std::string(cpufreq) + "cpuinfo_max_freq").c_str())) {
    host.processor_max_mhz = mhz_from_cpufreq_khz(*khz);
  }
  host.facts = machine_facts(FactFiles());
  // The governor is copied from the facts just gathered instead of being read again, so the report
  // cannot show two different ones. std::get needs a told governor to be a text and throws for a
  // value of another type.
  for (const NamedFact& named : host.facts) {
    if (named.key == "governor" && named.fact.is_told()) {
      host.frequency_governor = std::get<std::string>(named.fact.value);
    }
  }
  if (const std::optional<std::string> meminfo = read_text_file("/proc/meminfo")) {
    host.memory_bytes = memory_bytes_from_meminfo(*meminfo);
  }
  return host;
}

}  // namespace quorlane
