#pragma once
// The text table of the parameter transfers (a form without controls in the
// original): every read, compare, write and copy-unit message is taken from
// it by its key "IDS_n", English used.

#include "model/TranslationStore.h"

#include <QString>

class TReadWriteStatusForm
{
public:
    TReadWriteStatusForm();
    TsiLang siLang1;
    QString text(int n) const { return siLang1[QStringLiteral("IDS_%1").arg(n)]; }
};

// The one table; created when first used (also by the start-up).
TReadWriteStatusForm& ReadWriteStatusForm();
