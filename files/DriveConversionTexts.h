#pragma once
// The texts of the Drive Conversion window and of its conversion log ("IDS_n").

#include "model/TranslationStore.h"

const TsiLang& DriveConversionTexts();
