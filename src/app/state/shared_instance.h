#pragma once

#include <QJSEngine>

class QQmlEngine;

// The shared state objects are made by C++ at start-up and live for the whole process;
// QML reaches each one by type as a singleton. The singleton's create() hands out the
// instance published here and leaves it owned by C++.
template<typename T> class SharedInstance
{
public:
    static void publish(T *instance) { s_instance = instance; }
    static T *instance() { return s_instance; }

    static T *forQml(QQmlEngine *, QJSEngine *)
    {
        Q_ASSERT_X(s_instance, "SharedInstance", "the state object was not published before QML asked for it");
        QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
        return s_instance;
    }

private:
    inline static T *s_instance = nullptr;
};
