#pragma once
// A field that a dependency script may propose a new value for: the committed
// value and a pending script value side by side, saved or discarded as a whole.
// A change of the committed value marks the owner (through blnDirty) for redisplay.

#include <QString>
#include <cmath>
#include <cstdint>

enum class TScriptableValueMode { svmScriptValue, svmValue };

namespace scriptable_detail {
// The committed value under the name each kind of field uses.
template <typename T>
struct Storage;
template <>
struct Storage<int32_t> {
    int32_t loiValue = 0;
    int32_t& committed() { return loiValue; }
    const int32_t& committed() const { return loiValue; }
};
template <>
struct Storage<double> {
    double relValue = 0.0;
    double& committed() { return relValue; }
    const double& committed() const { return relValue; }
};
template <>
struct Storage<QString> {
    QString strValue;
    QString& committed() { return strValue; }
    const QString& committed() const { return strValue; }
};

template <typename T>
inline bool differs(const T& a, const T& b)
{
    return !(a == b);
}
// A value that is not a number never equals anything, itself included.
template <>
inline bool differs<double>(const double& a, const double& b)
{
    return std::isnan(a) || std::isnan(b) || a != b;
}
} // namespace scriptable_detail

template <typename T>
struct TScriptableValue : scriptable_detail::Storage<T> {
    bool* blnDirty = nullptr;
    bool IsModified = false;
    T ScriptValue{};

    const T& Value() const { return this->committed(); }

    void SetValue(const T& value)
    {
        this->committed() = value;
        MarkDirty();
        ScriptValue = value;
    }
    void MarkDirty()
    {
        if (blnDirty)
            *blnDirty = true;
    }
    void SetValueByMode(TScriptableValueMode mode, const T& value)
    {
        if (mode == TScriptableValueMode::svmScriptValue)
            ScriptValue = value;
        else if (mode == TScriptableValueMode::svmValue)
            SetValue(value);
    }
    T GetValueByMode(TScriptableValueMode mode) const
    {
        if (mode == TScriptableValueMode::svmScriptValue)
            return ScriptValue;
        if (mode == TScriptableValueMode::svmValue)
            return this->committed();
        return T{};
    }
    bool HasScriptValue() const { return scriptable_detail::differs(this->committed(), ScriptValue); }
    void SaveScriptValue(bool SetModified)
    {
        if (!HasScriptValue())
            return;
        this->committed() = ScriptValue;
        MarkDirty();
        if (SetModified)
            IsModified = true;
    }
    void DiscardScriptValue() { ScriptValue = this->committed(); }
    void TrySaveScriptValue(bool Save, bool SetModified)
    {
        if (!HasScriptValue())
            return;
        if (Save)
            SaveScriptValue(SetModified);
        else
            DiscardScriptValue();
    }
};

using TScriptableInteger = TScriptableValue<int32_t>;
using TScriptableFloat = TScriptableValue<double>;
using TScriptableString = TScriptableValue<QString>;
