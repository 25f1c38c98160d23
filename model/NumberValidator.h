#pragma once
// The one check of a field that takes a number, for typing, pasting and
// editing alike: Invalid once the text can no longer become a number of the
// rules' kind, Intermediate while it still can (empty, a lone sign), and
// Acceptable when it holds a number.

#include "NumberEntry.h"

#include <QObject>
#include <QString>
#include <QValidator>

class TNumberValidator : public QValidator
{
public:
    explicit TNumberValidator(const TNumberEntryRules& Rules, QObject* Parent = nullptr);

    const TNumberEntryRules& Rules() const { return rules_; }
    void SetRules(const TNumberEntryRules& Rules) { rules_ = Rules; }
    State validate(QString& Text, int& Position) const override;

private:
    TNumberEntryRules rules_;
};
