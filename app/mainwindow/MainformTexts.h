#pragma once
// The main window's translation table.

#include "model/TranslationStore.h"

TsiLang MainformTranslationTable();
