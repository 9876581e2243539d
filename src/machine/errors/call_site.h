// The location of a call in the benchmark's sequence, as an error report prints it (SSSS:OOOO),
// and the tables in which each source file names its call sites.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorlane {

// A call site names the place in the benchmark's code from which an operation was called.
// Operations take it as their last argument; every call passes the site it names itself.
struct CallSite {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  friend constexpr bool operator==(const CallSite&, const CallSite&) = default;
};

namespace call_site_detail {

constexpr std::uint32_t fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (char c : text) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return hash;
}

// The hash of the file's name folded to 12 bits and placed above the low paragraphs, so that
// segments read like the load addresses of a small program.
constexpr std::uint16_t segment_of(std::string_view file_name) {
  const std::uint32_t hash = fnv1a(file_name);
  return static_cast<std::uint16_t>(0x1000u + ((hash ^ (hash >> 12) ^ (hash >> 24)) & 0x0FFFu));
}

// The hash of the site's name folded to 16 bits.
constexpr std::uint16_t offset_of(std::string_view site_name) {
  const std::uint32_t hash = fnv1a(site_name);
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

// Never defined: a table or a lookup that calls one of these is not a constant expression, and
// the compiler's message names the function.
void two_call_sites_of_a_file_have_one_name();
void two_call_sites_of_a_file_share_an_offset();
void no_call_site_of_this_name_in_the_table();

}  // namespace call_site_detail

// The call sites of one source file, each named once. The file's name gives the segment and
// each site's name its offset, hashed at compile time, so that an address depends only on
// which call it is: not on the compiler, the target, or the lines around the call. A table
// whose names or offsets repeat does not compile, and neither does a lookup of a name that the
// table lacks.
template <std::size_t site_count>
class CallSiteTable {
 public:
  consteval CallSiteTable(std::string_view file_name,
                          const std::string_view (&site_names)[site_count])
      : file_name_(file_name), segment_(call_site_detail::segment_of(file_name)) {
    for (std::size_t i = 0; i < site_count; ++i) {
      names_[i] = site_names[i];
      offsets_[i] = call_site_detail::offset_of(site_names[i]);
      for (std::size_t j = 0; j < i; ++j) {
        if (names_[j] == names_[i]) call_site_detail::two_call_sites_of_a_file_have_one_name();
        if (offsets_[j] == offsets_[i])
          call_site_detail::two_call_sites_of_a_file_share_an_offset();
      }
    }
  }

  consteval CallSite operator[](std::string_view site_name) const {
    for (std::size_t i = 0; i < site_count; ++i) {
      if (names_[i] == site_name) return {segment_, offsets_[i]};
    }
    call_site_detail::no_call_site_of_this_name_in_the_table();
    return {};
  }

  constexpr std::string_view file_name() const { return file_name_; }
  constexpr std::uint16_t segment() const { return segment_; }
  static constexpr std::size_t size() { return site_count; }
  constexpr std::string_view name(std::size_t i) const { return names_[i]; }
  constexpr CallSite site(std::size_t i) const { return {segment_, offsets_[i]}; }

 private:
  std::string_view file_name_;
  std::uint16_t segment_ = 0;
  std::string_view names_[site_count] = {};
  std::uint16_t offsets_[site_count] = {};
};

}  // namespace quorlane
