#pragma once

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

// Lets C++ create a long-lived shared object and QML reach that very object by type
// (QML_SINGLETON): the class inherits this and C++ calls setInstance() before QML loads.
// Without an instance (a tool or a test that needs none), QML gets a fresh default one.
// The class must not be default-constructible: QML prefers a default constructor over
// create() and would silently make a second, separate object.
template<typename T> class CppOwnedSingleton
{
public:
    static void setInstance(T *instance) { s_instance = instance; }
    static T *instance() { return s_instance; }

    static T *create(QQmlEngine *engine, QJSEngine *)
    {
        T *object = s_instance;
        if (!object) {
            object = new T(engine);
            s_instance = object;
        }
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    }

private:
    static inline QPointer<T> s_instance;
};
