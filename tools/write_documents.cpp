// Writes, at build time, the parts of the documents that follow the program's tables: the
// report's JSON Schema, from its hand-kept template with the format, the totals and the
// warning codes filled in, and the manual page's list of the warnings.
//   quorlane_documents schema TEMPLATE OUTPUT
//   quorlane_documents warnings OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "app/run/run_warnings.h"
#include "benchmark/named_totals.h"
#include "report/report_file.h"

namespace quorlane {
namespace {

using Json = nlohmann::ordered_json;

// The template with what the tables say put in: the format written, every total it holds, and
// every warning's code.
Json report_schema(Json schema) {
  Json& properties = schema["properties"];
  schema["title"] =
      schema["title"].get<std::string>() + ", format " + std::to_string(report_format);
  properties["format"]["const"] = report_format;
  Json& totals = properties["totals"];
  totals["required"] = Json::array();
  totals["properties"] = Json::object();
  for (const NamedTotal& total : named_totals) {
    totals["required"].push_back(total.name);
    totals["properties"][std::string(total.name)] = {{"$ref", "#/definitions/count"}};
  }
  Json& codes = properties["warnings"]["items"]["properties"]["code"]["enum"];
  codes = Json::array();
  for (const std::string_view code : warning_codes())
    codes.push_back(code);
  return schema;
}

// Writes `text` to `path` whole, through a temporary file, so that a failed write leaves no
// half file to be taken for made.
bool write_file(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int write_schema(const std::string& template_path, const std::string& output) {
  std::ifstream file(template_path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  if (!file) {
    std::cerr << "quorlane_documents: cannot read " << template_path << "\n";
    return 1;
  }
  const Json schema = report_schema(Json::parse(text.str()));
  if (!write_file(output, schema.dump(2) + "\n")) {
    std::cerr << "quorlane_documents: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}

int write_warnings(const std::string& output) {
  if (!write_file(output, warnings_manual())) {
    std::cerr << "quorlane_documents: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace quorlane

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "schema") {
    return quorlane::write_schema(argv[2], argv[3]);
  }
  if (argc == 3 && std::string_view(argv[1]) == "warnings")
    return quorlane::write_warnings(argv[2]);
  std::cerr << "usage: quorlane_documents schema TEMPLATE OUTPUT | warnings OUTPUT\n";
  return 2;
}
