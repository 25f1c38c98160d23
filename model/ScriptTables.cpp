/*
 * Keeps a non-owning pointer to the registered source, null until one is set.
 */
#include "ScriptTables.h"

namespace
{
TScriptTableSource* g_scriptTableSource = nullptr;
}

void SetScriptTableSource(TScriptTableSource* source)
{
    g_scriptTableSource = source;
}

TScriptTableSource* ScriptTableSource()
{
    return g_scriptTableSource;
}
