#pragma once

#include <cstdio>
#include <cstdlib>

#include <QString>

#include "tests/support/counting_messages.h"

// Installed for the whole run: the default sink would write every message to
// stderr, which costs more than the code under test.
inline CountingMessages& FuzzMessages() {
  static CountingMessages sink;
  static MessageSink* const previous = SetMessageSink(&sink);
  (void)previous;
  return sink;
}

// A broken property is a finding: report it and abort so that libFuzzer keeps
// the input.
#define FUZZ_CHECK(condition)                                                   \
  do {                                                                          \
    if (!(condition)) {                                                         \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                             \
    }                                                                           \
  } while (0)
