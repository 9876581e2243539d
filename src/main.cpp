// quorlane: parse the host's options, then hand over to the program's own start-up.
#include "lifecycle/program.h"
#include "platform/display.h"
#include "platform/options.h"

int main(int argc, char** argv) {
  quorlane::parse_host_options(argc, argv);
  quorlane::choose_display(quorlane::host_options.display);
  quorlane::start_program();
}
