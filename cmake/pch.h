// Headers nearly every translation unit of the program includes.
#pragma once
#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
