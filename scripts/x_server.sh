#!/usr/bin/env bash
# A private X server for the tests and the scripts: Xvfb with one 1280 x 1024 screen of 24 bits,
# no TCP, on a display number of its own choosing (-displayfd, so that two servers started at
# once never race for one). It writes that number on standard output, one line, once it takes
# connections. The script becomes the server (exec): its process id is the server's, by which
# it is stopped.
#   scripts/x_server.sh [XVFB_OPTION...]    (the tests add -noreset)
# From a script, with bash's coprocess:
#   coproc x_server { exec scripts/x_server.sh; }
#   read -r -t 10 number <&"${x_server[0]}"   # the server is $x_server_PID, on ":$number"
# The number goes out through a descriptor of its own; whatever else the server writes goes
# nowhere.
exec Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>&1 </dev/null >/dev/null \
  2>/dev/null
