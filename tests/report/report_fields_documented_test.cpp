// The manual page's REPORT section and the report's JSON Schema name the same fields: every
// key the schema gives an object is in the section, and every field the section names is one.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/process_helpers.h"

namespace quorlane {
namespace {

using Json = nlohmann::json;

// Every key that `schema` gives an object, with the path of its first place ("run.complete",
// "passes[].cpu_seconds.user"), following the definitions that "$ref" names.
void collect_keys(const Json& root, const Json& schema, const std::string& path,
                  std::map<std::string, std::string>& keys) {
  if (!schema.is_object()) return;
  if (const auto ref = schema.find("$ref"); ref != schema.end()) {
    const std::string pointer = ref->get<std::string>();
    collect_keys(root, root.at(Json::json_pointer(pointer.substr(1))), path, keys);
  }
  if (const auto properties = schema.find("properties"); properties != schema.end()) {
    for (const auto& [key, property] : properties->items()) {
      const std::string key_path = path.empty() ? key : path + "." + key;
      keys.emplace(key, key_path);
      collect_keys(root, property, key_path, keys);
    }
  }
  if (const auto items = schema.find("items"); items != schema.end())
    collect_keys(root, *items, path + "[]", keys);
  for (const char* alternatives : {"oneOf", "anyOf", "allOf"}) {
    if (const auto found = schema.find(alternatives); found != schema.end()) {
      for (const Json& alternative : *found)
        collect_keys(root, alternative, path, keys);
    }
  }
}

// The fields that the REPORT section of `page` (scdoc) names: the words it sets in bold that
// are written as keys are (lower case and underscores, scdoc's "\_" for one), each part of a
// dotted path apart. Options (*--runs*) and other bold text are not fields.
std::set<std::string> documented_fields(const std::string& page) {
  const std::size_t start = page.find("\n# REPORT\n");
  if (start == std::string::npos) return {};
  const std::size_t end = page.find("\n# ", start + 1);
  const std::string section = page.substr(start, end - start);
  static const std::regex bold(R"(\*([a-z][a-z0-9_\\.]*)\*)");
  std::set<std::string> fields;
  for (auto match = std::sregex_iterator(section.begin(), section.end(), bold);
       match != std::sregex_iterator(); ++match) {
    std::string name = std::regex_replace((*match)[1].str(), std::regex(R"(\\_)"), "_");
    for (std::size_t part = 0; part <= name.size();) {
      const std::size_t dot = std::min(name.find('.', part), name.size());
      fields.insert(name.substr(part, dot - part));
      part = dot + 1;
    }
  }
  return fields;
}

// What the two documents disagree on, one line for each field that one of them lacks.
std::vector<std::string> undocumented_fields(const Json& schema, const std::string& page) {
  std::map<std::string, std::string> keys;
  collect_keys(schema, schema, "", keys);
  const std::set<std::string> fields = documented_fields(page);
  std::vector<std::string> gaps;
  for (const auto& [key, path] : keys) {
    if (!fields.contains(key))
      gaps.push_back(path + " is in the schema but not in the manual page's REPORT section");
  }
  for (const std::string& field : fields) {
    if (!keys.contains(field))
      gaps.push_back(field + " is in the manual page's REPORT section but not in the schema");
  }
  return gaps;
}

TEST(ReportFieldsDocumentedTest, TheManualPageNamesEveryFieldOfTheSchemaAndNoOther) {
  const Json schema = Json::parse(testing::read_file(QUORLANE_REPORT_SCHEMA));
  // The page as the build filled it in: its lists that the tables give are written out.
  const std::string page = testing::read_file(QUORLANE_FILLED_MANUAL_PAGE);
  EXPECT_EQ(undocumented_fields(schema, page), std::vector<std::string>{});
}

// The check itself: a page that leaves out a key of a list's objects and of a definition, and
// names one that the schema lacks, and a section that ends where the next begins.
TEST(ReportFieldsDocumentedTest, AMissingOrUnknownFieldIsNamed) {
  const Json schema = Json::parse(R"({
    "properties": {
      "run": {"properties": {"label": {"$ref": "#/definitions/text"}, "complete": {}}},
      "passes": {"items": {"properties": {"steal_seconds": {"oneOf": [
        {"$ref": "#/definitions/interval"}, {"type": "null"}]}}}}
    },
    "definitions": {"text": {"type": "string"},
                    "interval": {"properties": {"low": {}, "high": {}}}}
  })");
  const std::string page =
      "# OPTIONS\n\n*--runs*=_N_ and *steal\\_seconds*, *complete*\n\n"
      "# REPORT\n\n- *run*: *run.label*, *passes* (*--runs*), *wibble*;\n"
      "- *steal\\_seconds*: *low*, *Quorlane* and *quorlane compare*\n\n"
      "# FILES\n\n*high*\n";
  EXPECT_EQ(undocumented_fields(schema, page),
            (std::vector<std::string>{
                "run.complete is in the schema but not in the manual page's REPORT section",
                "passes[].steal_seconds.high is in the schema but not in the manual page's "
                "REPORT section",
                "wibble is in the manual page's REPORT section but not in the schema"}));
}

}  // namespace
}  // namespace quorlane
