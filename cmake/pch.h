// Headers nearly every translation unit of the windows includes.
#pragma once
#include "pch_core.h"
#include <QWidget>
