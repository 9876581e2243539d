// Command-line parsing with CLI11.
#include "platform/host/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool output_path_writable(const std::string& path, std::string& problem) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    problem = "is a directory";
    return false;
  }
  std::string probe = path + ".XXXXXX";
  std::vector<char> name(probe.begin(), probe.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(name.data());
  return true;
}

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
  const std::map<std::string, TerminalGraphics> terminal_graphics = {
      {"auto", TerminalGraphics::automatic},
      {"kitty", TerminalGraphics::kitty},
      {"sixel", TerminalGraphics::sixel},
      {"cells", TerminalGraphics::cells}};
  app.add_option("--terminal-graphics", options.terminal_graphics,
                 "How the terminal shows the screen: kitty or sixel images, character cells, or "
                 "auto, which asks the terminal (default auto)")
      ->transform(CLI::CheckedTransformer(terminal_graphics, CLI::ignore_case))
      ->option_text("auto|kitty|sixel|cells");
  app.add_option("--screenshot", options.screenshot_path, "Write the final frame as an indexed PNG")
      ->option_text("FILE.png");
  app.add_option("--report", options.report_path, "Write the result as a JSON report")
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

  std::string problem;
  if (!options.screenshot_path.empty() && !output_path_writable(options.screenshot_path, problem)) {
    return refuse("cannot write screenshot '" + options.screenshot_path + "': " + problem);
  }
  if (!options.report_path.empty() && !output_path_writable(options.report_path, problem)) {
    return refuse("cannot write report '" + options.report_path + "': " + problem);
  }
  host_options = options;
  return {};
}

}  // namespace quorlane
