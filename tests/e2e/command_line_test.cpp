// The built program: a complete headless run, its screenshot, and refused command lines.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "machine/exit_status.h"
#include "machine/screen/palette.h"
#include "platform/display/colour.h"
#include "platform/display/display.h"
#include "platform/display/terminal_graphics.h"
#include "support/png_reader.h"
#include "support/process_helpers.h"

namespace quorlane {
namespace {

using testing::ProgramResult;
using testing::run_quorlane;
using testing::temporary_path;

using testing::IndexedImage;
using testing::read_png;

// "a, b, c or d", as a refusal lists what it takes.
std::string listed(const std::vector<std::string>& words, std::string_view last_between) {
  std::string text;
  // The last separator differs from the others: {"a", "b", "c"} with " or " gives "a, b or c", and
  // two words give "a or b". One word stands alone, and an empty list gives an empty text.
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? std::string(last_between) : ", ";
    text += words[i];
  }
  return text;
}

// Puts the same separator between all the words, as the help text writes its choices: {"a", "b",
// "c"} with "|" gives "a|b|c".
std::string joined(const std::vector<std::string>& words, std::string_view between) {
  std::string text;
  for (const std::string& word : words)
    text += (text.empty() ? "" : std::string(between)) + word;
  return text;
}

// The words of a table of choices, in its order.
template <typename Value>
std::vector<std::string> words_of(const std::vector<std::pair<std::string_view, Value>>& choices) {
  // The words are copied out of the table's string views, so the result owns its text and can be
  // joined or listed freely.
  std::vector<std::string> words;
  for (const auto& choice : choices)
    words.emplace_back(choice.first);
  return words;
}

// The long names of the options that --help shows, in its order: "--display" of
// "  --display auto|window|...", "--help" of "  -h,--help ...".
std::vector<std::string> options_in_help() {
  // The list comes from the program itself, so an option added to the help is expected in the
  // refusals without a change here. The exit status is not looked at; a help text that yields no
  // options is caught by the caller's size check.
  std::istringstream help(run_quorlane({"--help"}).standard_output);
  std::vector<std::string> names;
  for (std::string line; std::getline(help, line);) {
    // An entry starts with exactly two spaces and then a dash, which leaves out headings, usage
    // lines and descriptions that are indented further.
    if (!line.starts_with("  -")) continue;
    // Takes the text from column 2 up to the next space. In "  -h,--help ..." that space is at 11,
    // so 9 characters are taken: "-h,--help". With no space after it, the count runs past the end
    // and substr stops at the end of the line.
    std::string spellings = line.substr(2, line.find(' ', 2) - 2);
    // Drops a short spelling before the long one: "-h,--help" becomes "--help". An entry must have
    // a long spelling, since substr throws when find returns npos.
    names.push_back(spellings.substr(spellings.find("--")));
  }
  return names;
}

// Runs the program once without a display, then reads the screenshot back and checks its form, its
// palette, its contents and what is left in its folder.
TEST(CommandLineTest, HeadlessRunWritesTheFrameAsAnIndexedPng) {
  const std::string path = temporary_path("frame.png");
  const ProgramResult result = run_quorlane({"--display=none", "--screenshot=" + path});
  EXPECT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
  // Warnings may depend on the machine that runs the test, so they are taken out first; whatever
  // else is on standard error fails the test.
  EXPECT_EQ(testing::without_warnings(result.standard_error), "");
  const IndexedImage image = read_png(path);
  // The size is asserted, not just expected, because the pixel loop below counts in rows of 320.
  ASSERT_EQ(image.width, 320u);
  ASSERT_EQ(image.height, 200u);
  EXPECT_EQ(image.bit_depth, 8);
  EXPECT_EQ(image.colour_type, PNG_COLOR_TYPE_PALETTE);
  // A shorter palette must stop the test here, since the loop reads entries 0 to 255 without a
  // check.
  ASSERT_EQ(image.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    // The machine's palette components pass through the same widening as the program's display
    // code, so the file is compared with the widened values, not with the raw ones.
    EXPECT_EQ(image.palette[i].red, widen_component(default_palette[i].red)) << i;
    EXPECT_EQ(image.palette[i].green, widen_component(default_palette[i].green)) << i;
    EXPECT_EQ(image.palette[i].blue, widen_component(default_palette[i].blue)) << i;
  }
  // The points fill the lower 160 rows with many colours.
  std::vector<bool> used(256);
  // Row 40 starts at pixel 40 * 320 = 12800, so the loop covers the last 160 of the 200 rows,
  // 51200 pixels. Each pixel is a palette index and marks its own slot.
  for (std::size_t i = 40 * 320; i < image.pixels.size(); ++i)
    used[image.pixels[i]] = true;
  // Counts distinct palette indices, not pixels: at least 201 of the 256 must occur. The exact
  // picture is not checked here.
  EXPECT_GT(std::count(used.begin(), used.end(), true), 200);
  // No temporary file is left beside it.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
    // The prefix is the whole screenshot path with a dot after it, so unrelated files in the same
    // folder do not matter.
    EXPECT_FALSE(entry.path().string().starts_with(path + ".")) << entry.path();
  }
  std::filesystem::remove(path);
}

// Only the spellings that --help shows run. Anything else is refused before anything runs,
// on one line that names the option, shows the value as given (escaped) and says what is
// accepted.
TEST(CommandLineTest, RefusesBadCommandLinesBeforeRunning) {
  // The folder is never created, so opening a file in it fails with "No such file or directory".
  // The same path serves the screenshot and the report cases, and is looked for again at the end.
  const std::string missing_folder = temporary_path("no-such-folder") + "/frame.png";
  // A folder that exists, named where a file is wanted, gives the other system error, "Is a
  // directory".
  const std::string folder = std::filesystem::temp_directory_path().string();
  const std::vector<std::string> options = options_in_help();
  // Guards the expected texts: if reading the help found nothing, the list of options built from
  // it would be empty and each comparison below would mislead.
  ASSERT_GE(options.size(), 2u);
  const std::string not_an_option =
      " is not an option; the options are " + listed(options, " and ");
  // Built from the program's own table of choices, so the expected wording and order follow that
  // table when it changes.
  const std::string displays = "use " + listed(words_of(display_choices()), " or ");
  const std::string forms = "use " + listed(words_of(terminal_graphics_choices()), " or ");
  const std::string not_a_display = " is not a display; " + displays;
  const std::string not_a_scale = " is not a scale; use a whole number from 1 to 8";
  const std::string not_runs =
      " is not a number of passes; use a whole number from 1 to 1000, or auto";
  const std::string not_warmup = " is not a number of passes; use a whole number from 0 to 100";
  // The upper limit of --jobs is the number of processors online, so the expected text depends on
  // the machine. With 8 online, the case one above the limit is --jobs=9, and its refusal says
  // "from 1 to 8, or all".
  const std::string processors = std::to_string(::sysconf(_SC_NPROCESSORS_ONLN));
  const std::string not_jobs =
      " is not a number of copies; use a whole number from 1 to " + processors + ", or all";
  // Ends in the middle of a sentence; the cases add the display's name and the advice, as in
  // "--display=window shows one; leave --display out ...".
  const std::string jobs_headless = "--jobs runs its copies without a display, and --display=";
  const std::string not_a_file = " is an option, not a file name; write ";
  // The `says` text holds only the middle of the message; the loop adds the program's name before
  // it and the pointer to --help after it. Each case needs at least one argument, because the
  // first one labels its failures.
  const struct {
    std::vector<std::string> arguments;
    std::string says;
  } cases[] = {
      {{"--colour=3"}, "'--colour=3'" + not_an_option},
      {{"extra-argument"}, "'extra-argument'" + not_an_option},
      {{"-x"}, "'-x'" + not_an_option},
      {{"-"}, "'-'" + not_an_option},
      {{"-hV"}, "'-hV'" + not_an_option},
      {{"--hel"}, "'--hel'" + not_an_option},
      {{"--", "x"},
       "'x' comes after '--', which ends the options, and quorlane takes nothing else"},
      {{"--", "--display=none"},
       "'--display=none' comes after '--', which ends the options, and quorlane takes nothing "
       "else"},
      {{"--version", "0"}, "'0'" + not_an_option},
      {{"--display=vga"}, "--display: 'vga'" + not_a_display},
      {{"--display=WINDOW"}, "--display: 'WINDOW'" + not_a_display},
      {{"--display=3"}, "--display: '3'" + not_a_display},
      {{"--display=\x1b[2J\tx\n"}, "--display: '\\x1b[2J\\tx\\n'" + not_a_display},
      {{"--display"}, "--display: no value given; " + displays},
      {{"--display=none", "--display", "window"},
       "--display is given 2 times ('none', then 'window'); give it once"},
      {{"--scale=0"}, "--scale: '0'" + not_a_scale},
      {{"--scale=9"}, "--scale: '9'" + not_a_scale},
      {{"--scale=two"}, "--scale: 'two'" + not_a_scale},
      {{"--scale=03"}, "--scale: '03'" + not_a_scale},
      {{"--scale=+3"}, "--scale: '+3'" + not_a_scale},
      {{"--scale= 3"}, "--scale: ' 3'" + not_a_scale},
      {{"--scale=0x3"}, "--scale: '0x3'" + not_a_scale},
      {{"--scale=1e0"}, "--scale: '1e0'" + not_a_scale},
      {{"--terminal-graphics=png"}, "--terminal-graphics: 'png' is not a terminal form; " + forms},
      {{"--terminal-graphics="}, "--terminal-graphics: '' is empty; " + forms},
      {{"--runs=0"}, "--runs: '0'" + not_runs},
      {{"--runs", "1001"}, "--runs: '1001'" + not_runs},
      {{"--runs=010"}, "--runs: '010'" + not_runs},
      {{"--runs=99999999999999999999"}, "--runs: '99999999999999999999'" + not_runs},
      {{"--runs=AUTO"}, "--runs: 'AUTO'" + not_runs},
      {{"--runs=auto", "--precision=0"},
       "--precision: '0' is not a precision; use a number of per cent from 0.1 to 50, such as 0.5"},
      {{"--precision=1"}, "--precision sets when --runs=auto stops; give it with --runs=auto"},
      {{"--runs=10", "--precision=1"},
       "--precision sets when --runs=auto stops; give it with --runs=auto"},
      {{"--label=a\tb"},
       "--label: 'a\\tb' is not a label; use text that shows as it is: no control character, "
       "only UTF-8"},
      {{"--jobs=0"}, "--jobs: '0'" + not_jobs},
      {{"--jobs=" + std::to_string(std::stoi(processors) + 1)},
       "--jobs: '" + std::to_string(std::stoi(processors) + 1) + "'" + not_jobs},
      {{"--jobs=ALL"}, "--jobs: 'ALL'" + not_jobs},
      {{"--jobs=2", "--display=window"},
       jobs_headless + "window shows one; leave --display out or give --display=none"},
      {{"--jobs=all", "--display", "terminal"},
       jobs_headless + "terminal shows one; leave --display out or give --display=none"},
      {{"--warmup=101"}, "--warmup: '101'" + not_warmup},
      {{"--warmup=-1"}, "--warmup: '-1'" + not_warmup},
      {{"--warmup", "-1"}, "--warmup: '-1'" + not_warmup},
      {{"--runs=2", "--runs=3"}, "--runs is given 2 times ('2', then '3'); give it once"},
      {{"--help", "--help"}, "--help is given 2 times; give it once"},
      {{"-h", "--help"}, "--help is given 2 times; give it once"},
      {{"--version", "-V"}, "--version is given 2 times; give it once"},
      {{"--version=0"}, "--version takes no value, but was given '0'"},
      {{"-V=0"}, "-V takes no value, but was given '0'"},
      {{"--version=false"}, "--version takes no value, but was given 'false'"},
      {{"--help=0"}, "--help takes no value, but was given '0'"},
      {{"--help="}, "--help takes no value, but was given ''"},
      {{"--screenshot", ""}, "--screenshot: '' is empty; give the name of a file to write"},
      {{"--screenshot=", "x.png"}, "--screenshot: '' is empty; give the name of a file to write"},
      {{"--report", ""}, "--report: '' is empty; give the name of a file to write"},
      // A value that is one of the options is more likely a value left out than a file name.
      {{"--report", "--help"},
       "--report: '--help'" + not_a_file + "'./--help' for a file of that name"},
      {{"--screenshot", "--display", "none"},
       "--screenshot: '--display'" + not_a_file + "'./--display' for a file of that name"},
      {{"--report", "-V"}, "--report: '-V'" + not_a_file + "'./-V' for a file of that name"},
      {{"--report", "--"}, "--report: '--'" + not_a_file + "'./--' for a file of that name"},
      {{"--screenshot=" + missing_folder},
       "--screenshot: '" + missing_folder + "' cannot be written: No such file or directory"},
      {{"--screenshot=" + folder},
       "--screenshot: '" + folder + "' cannot be written: Is a directory"},
      {{"--report=" + missing_folder},
       "--report: '" + missing_folder + "' cannot be written: No such file or directory"},
  };
  // Each case is a run of its own. For --scale=9 the whole of standard error must be "quorlane:
  // --scale: '9' is not a scale; use a whole number from 1 to 8 (see 'quorlane --help')" and a
  // line break.
  for (const auto& c : cases) {
    const ProgramResult result = run_quorlane(c.arguments);
    const std::string& error = result.standard_error;
    EXPECT_EQ(result.exit_status, ExitStatus::refused.code()) << c.arguments[0];
    EXPECT_EQ(result.standard_output, "") << c.arguments[0];
    EXPECT_EQ(error, "quorlane: " + c.says + " (see 'quorlane --help')\n") << c.arguments[0];
    // The final line break is the one control character allowed, so the search stops before it.
    // Where char is signed, bytes of UTF-8 text are negative, and `ch >= 0` keeps them from
    // counting as control characters. The case with an escape, a tab and a line break in its value
    // is the one that puts this to the test.
    EXPECT_TRUE(
        std::none_of(error.begin(), error.end() - 1, [](char ch) { return ch >= 0 && ch < ' '; }))
        << "a control character in: " << error;
  }
  EXPECT_FALSE(std::filesystem::exists(missing_folder));
  // A relative name, so this looks in the test's working folder: the refused "--report --help"
  // must not have left a report called "--help" there.
  EXPECT_FALSE(std::filesystem::exists("--help"));
}

// The separate form of each value is a documented spelling too, and so is "--" at the end.
TEST(CommandLineTest, ValuesMayFollowTheirOptions) {
  // One run takes three options in their separate form. 8 is the largest scale accepted, and the
  // report's existence shows that its path was taken as the value of --report.
  const std::string report = temporary_path("report.json");
  // "--" ends the options, and nothing follows it.
  const ProgramResult result =
      run_quorlane({"--display", "none", "--scale", "8", "--report", report, "--"});
  EXPECT_EQ(result.exit_status, ExitStatus::complete.code()) << result.standard_error;
  EXPECT_TRUE(std::filesystem::exists(report));
  std::filesystem::remove(report);
}

// Checks the texts of --help and --version, that the short flags print the same, and what happens
// when the text cannot be written.
TEST(CommandLineTest, HelpAndVersion) {
  const ProgramResult help = run_quorlane({"--help"});
  EXPECT_EQ(help.exit_status, ExitStatus::complete.code());
  // The leading line break ties each entry to the start of a line with its exact indentation. The
  // two options with a list of choices must end their line after it, while the others have a space
  // before their description. The literals are wrapped in std::string because a braced list in a
  // range-for needs one element type.
  for (const std::string& entry :
       {"\n  --display " + joined(words_of(display_choices()), "|") + "\n",
        std::string("\n  --scale N "), std::string("\n  --runs N|auto "),
        std::string("\n  --warmup K "), std::string("\n  --precision P "),
        std::string("\n  --label NAME "), std::string("\n  --jobs N|all "),
        "\n  --terminal-graphics " + joined(words_of(terminal_graphics_choices()), "|") + "\n",
        std::string("\n  --screenshot FILE.png "), std::string("\n  --report FILE.json "),
        std::string("\n  -h,--help "), std::string("\n  -V,--version "),
        std::string("\nquorlane compare REPORT.json... ")}) {
    EXPECT_NE(help.standard_output.find(entry), std::string::npos) << entry;
  }
  EXPECT_EQ(run_quorlane({"-h"}).standard_output, help.standard_output);

  // The GNU form: the name and version, then what the build was.
  const ProgramResult version = run_quorlane({"--version"});
  EXPECT_EQ(version.exit_status, ExitStatus::complete.code());
  const std::string first_line = std::string("quorlane ") + QUORLANE_VERSION + "\n";
  // Asserted because the next step cuts off this many characters, and substr throws if the output
  // is shorter.
  ASSERT_TRUE(version.standard_output.starts_with(first_line)) << version.standard_output;
  const std::string second_line = version.standard_output.substr(first_line.size());
  EXPECT_TRUE(second_line.ends_with(std::string(" (") + QUORLANE_BUILD_TYPE + ")\n"))
      << second_line;
  EXPECT_NE(second_line.find("built with "), std::string::npos) << second_line;
  // Together with the line break required at the end above, a count of one means that exactly one
  // line follows the name and version.
  EXPECT_EQ(std::count(second_line.begin(), second_line.end(), '\n'), 1) << second_line;
  EXPECT_EQ(run_quorlane({"-V"}).standard_output, version.standard_output);
  // Text that cannot be written is a failure, as for any command-line tool.
  for (const char* flag : {"--help", "--version"}) {
    // Names standard output as the descriptor the program is to go without, so its write fails
    // with "Bad file descriptor".
    const testing::RunningProgram program = testing::start_quorlane({flag}, {}, {STDOUT_FILENO});
    const ProgramResult closed = testing::finish_quorlane(program);
    // The command line itself was accepted, so the status is that of a failure, not of a refusal.
    EXPECT_EQ(closed.exit_status, ExitStatus::failure.code()) << flag;
    EXPECT_EQ(closed.standard_error, "quorlane: write error: Bad file descriptor\n") << flag;
  }
}

// The value of NO87 is printed before all other output, without its leading spaces and ended by a
// carriage return and a line feed.
TEST(CommandLineTest, No87ValueComesFirstOnStandardOutput) {
  const ProgramResult result = run_quorlane({"--display=none"}, {"NO87=  Coprocessor off"});
  EXPECT_EQ(result.exit_status, ExitStatus::complete.code());
  EXPECT_TRUE(result.standard_output.starts_with("Coprocessor off\r\n")) << result.standard_output;
  // A value of nothing but spaces must not print an empty line in that place.
  const ProgramResult blank = run_quorlane({"--display=none"}, {"NO87=   "});
  EXPECT_FALSE(blank.standard_output.starts_with("\r\n"));
}

}  // namespace
}  // namespace quorlane
