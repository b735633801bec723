#pragma once

#include "data/work_model.h"

// The benchmark's one document, as the program has one: the figures work on
// it in turn, each clearing or loading it first.
inline WorkModel& BenchWork() {
  static WorkModel* const work = new WorkModel;
  return *work;
}
