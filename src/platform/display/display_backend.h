// One way of showing the machine's screen on the host: a window, the terminal, or none.
//
// A backend is driven by the display module (display.h) and, for a display that shows frames,
// by the one refresh loop (refresh_loop.h), which runs on a display thread of its own. Its
// life cycle, call by call:
//
//   connect()       first, once, on the thread that will drive the display: whether this
//                   display can be shown here at all (a display server answers and shows what
//                   is drawn, standard output is a terminal that can do what the display
//                   needs). Nothing that a person can see changes. Every other call needs a
//                   connect() that was true. When it is false, refusal() says why.
//   open()          the mode switch, once, on the same thread: puts the screen up. False when
//                   it cannot be, with everything as it was before, and refusal() saying why.
//   poll_events()   display thread, at the start of each refresh pass, between open() and
//                   close(): takes the host's events. Keys go to report_key_event as they come.
//   present(frame)  display thread, after poll_events(), whenever the frame differs from the
//                   one presented last, or poll_events() asked for a redraw, and at least once
//                   after open(). Never waits for the person or the link: a frame it cannot
//                   send now is dropped. False when the display has gone for good.
//   close()         once, after a successful open(), on the display thread: gives the screen
//                   back as it was found. Also called, on the display thread, when the end of
//                   the program is decided there (the window closed).
//
// The keyboard side is called from the benchmark's thread, at any time after connect():
// keyboard_present, begin_key_wait, poll_keys, flush_type_ahead and read_one_key. A display
// with no keyboard of its own reads keys from a terminal on standard input (console/keyboard.h).
//
// A backend object lives for the whole process and is never copied.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "benchmark/host_fact.h"
#include "platform/display/frame.h"

namespace quorlane {

struct DisplayEvents {
  bool close_requested = false;  // the person closed the window
  bool redraw = false;           // what is shown was lost (exposed, resized): present again
};

class DisplayBackend {
 public:
  DisplayBackend() = default;
  DisplayBackend(const DisplayBackend&) = delete;
  DisplayBackend& operator=(const DisplayBackend&) = delete;
  virtual ~DisplayBackend() = default;

  // "window", "terminal" or "none", as the report names the display: its word in the table of
  // displays (display_table.h).
  virtual const char* name() const noexcept = 0;
  // The form it settled on when it came up, as the report names it, for a display that draws
  // in one of several forms (the terminal: "kitty", "sixel" or "cells"); null for the others,
  // and before it came up.
  virtual const char* shown_form() const noexcept { return nullptr; }
  // What the display told of itself as it came up (the window's video driver, renderer and
  // display mode; the terminal's name and cell size), for the report. Set by open(), on the
  // display thread, before it returns; read after. None before, and for a display that shows
  // nothing.
  const std::vector<NamedFact>& shown_facts() const noexcept { return shown_facts_; }

  // Whether the display stands where standard output appears (the terminal's own screen), so
  // that an error report must wait until the display has stepped aside.
  virtual bool covers_standard_output() const noexcept = 0;
  // How often the refresh loop looks for a new frame.
  virtual std::chrono::milliseconds refresh_interval() const noexcept = 0;

  virtual bool connect() = 0;
  virtual bool open() = 0;
  // Why the last connect() or open() was false, in a few words for the person ("standard
  // output is not a terminal"). Read on another thread once the call has returned.
  const std::string& refusal() const noexcept { return refusal_; }
  virtual DisplayEvents poll_events() = 0;
  virtual bool present(const Frame& frame) = 0;
  virtual void close() noexcept = 0;

  // Whether keys can be read at all: the window's, or a terminal's on standard input.
  virtual bool keyboard_present() const noexcept = 0;
  // Whether standard input is to be put into key input mode (a terminal's keys).
  virtual bool reads_keys_from_terminal() const noexcept = 0;
  // The final wait: notes what the keyboard holds now; poll_keys then reports to
  // report_key_event every key that went down since, and pauses for a few milliseconds.
  virtual void begin_key_wait() noexcept = 0;
  virtual void poll_keys() noexcept = 0;
  // The error prompt: empties the type-ahead; waits for one key and consumes it.
  virtual void flush_type_ahead() noexcept = 0;
  virtual void read_one_key() noexcept = 0;

 protected:
  // Notes why connect() or open() fails; false, for `return refuse(...)`.
  bool refuse(std::string why) {
    refusal_ = std::move(why);
    return false;
  }

  std::vector<NamedFact> shown_facts_;

 private:
  std::string refusal_;
};

}  // namespace quorlane
