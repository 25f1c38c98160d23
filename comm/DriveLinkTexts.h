#pragma once
// The translation table of the drive link form: the connection texts, the
// error texts, the drive scan's messages and the copy unit's messages.

#include "model/TranslationStore.h"

const TsiLang& DriveLinkFormTexts();
