/*
 * Keeps a name-to-factory table in a function-local static, built on first use; RegisterScreen
 * fills it and CreateScreen reads it, each call making a new widget.
 */
#include "screen_registry.h"

#include <QHash>

namespace kr {

static QHash<QString, ScreenFactory> &registry()
{
    static QHash<QString, ScreenFactory> r;
    return r;
}

void RegisterScreen(const QString &name, ScreenFactory factory)
{
    // A repeated name replaces the earlier factory.
    registry().insert(name, std::move(factory));
}

void UnregisterScreen(const QString &name)
{
    registry().remove(name);
}

bool IsScreenRegistered(const QString &name)
{
    return registry().contains(name);
}

QStringList RegisteredScreens()
{
    QStringList names = registry().keys();
    names.sort();
    return names;
}

QWidget *CreateScreen(const QString &name)
{
    const auto it = registry().constFind(name);
    return it == registry().constEnd() ? nullptr : (*it)();
}

} // namespace kr
