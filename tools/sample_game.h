#pragma once

#include <QString>

// Writes a synthetic "ADOM.exe" and "KELVA.exe" into dir: 415 invented
// monsters, each with an English name, English male and female descriptions
// (several of more than one paragraph) and a Russian name. Half of the
// Russian names lie before the table and half after it, so that both of the
// KELVA.exe pointer rules are used. Returns false and sets error on failure.
bool WriteSampleGame(const QString& dir, QString* error = nullptr);

// English name of sample monster i, as WriteSampleGame writes it.
QString SampleNameEng(int i);
// Russian name of sample monster i.
QString SampleNameRus(int i);
