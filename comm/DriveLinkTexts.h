#pragma once
// The translation table of the drive link form: the connection texts, the
// error texts and the drive scan's messages.

#include "model/TranslationStore.h"

const TsiLang& DriveLinkFormTexts();
