#pragma once

#include <QString>

namespace bench {

// Export and import of the current table as a PO file, each against
// libgettextpo writing or reading the same entries with no mapping. The
// table must hold the catalogue and the largest legal work.
void PoExport(const QString& dir, bool quick);
void PoImport(const QString& dir, bool quick);

}  // namespace bench
