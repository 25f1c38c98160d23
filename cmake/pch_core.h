// Headers nearly every translation unit of the core includes (no widgets).
#pragma once
#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
