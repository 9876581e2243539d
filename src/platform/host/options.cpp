// Command-line parsing with CLI11.
#include "platform/host/options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace quorlane {
namespace {

OptionsOutcome refuse(std::string problem) {
  for (char& c : problem) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::fprintf(stderr, "quorlane: %s (see 'quorlane --help')\n", problem.c_str());
  return {.run = false, .exit_status = usage_exit_status};
}

}  // namespace

OptionsOutcome parse_host_options(int argc, char** argv) {
  CLI::App app{"Quorlane: a 320 x 200, 256-colour video benchmark.", "quorlane"};
  app.set_version_flag("--version", std::string("quorlane ") + QUORLANE_VERSION);
  app.get_formatter()->column_width(34);

  const std::map<std::string, DisplayChoice> displays = {{"auto", DisplayChoice::automatic},
                                                         {"window", DisplayChoice::window},
                                                         {"terminal", DisplayChoice::terminal},
                                                         {"none", DisplayChoice::none}};
  HostOptions options;
  app.add_option("--display", options.display,
                 "Where the screen is shown: auto, window, terminal or none (default auto)")
      ->transform(CLI::CheckedTransformer(displays, CLI::ignore_case))
      ->option_text("auto|window|terminal|none");
  app.add_option("--scale", options.scale_factor,
                 "Window size as a multiple of 320 x 240 (1 ... 8, default 3)")
      ->check(CLI::Range(min_scale_factor, max_scale_factor))
      ->option_text("N");
  std::string screenshot_path;
  std::string report_path;
  app.add_option("--screenshot", screenshot_path, "Write the final frame as an indexed PNG")
      ->option_text("FILE.png");
  app.add_option("--report", report_path, "Write the result as a JSON report")
      ->option_text("FILE.json");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    std::fflush(stdout);
    return {.run = false, .exit_status = 0};
  } catch (const CLI::CallForVersion&) {
    std::printf("quorlane %s\n", QUORLANE_VERSION);
    std::fflush(stdout);
    return {.run = false, .exit_status = 0};
  } catch (const CLI::ParseError& error) {
    return refuse(error.what());
  }

  options.screenshot = OutputFile(screenshot_path);
  options.report = OutputFile(report_path);
  std::string problem;
  if (options.screenshot.wanted() && !options.screenshot.check(problem)) {
    return refuse("cannot write screenshot '" + screenshot_path + "': " + problem);
  }
  if (options.report.wanted() && !options.report.check(problem)) {
    return refuse("cannot write report '" + report_path + "': " + problem);
  }
  if (options.screenshot.wanted() && options.screenshot.same_file_as(options.report)) {
    return refuse("--screenshot and --report name the same file");
  }
  host_options = std::move(options);
  return {};
}

}  // namespace quorlane
