#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace testing {

// Sets, or with `set` false clears, an environment variable for the life of
// the guard, then puts back what was there.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char *name, const QByteArray &value, bool set = true)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name))
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvironmentSetting()
    {
        if (wasSet_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }
    EnvironmentSetting(const EnvironmentSetting &) = delete;
    EnvironmentSetting &operator=(const EnvironmentSetting &) = delete;

private:
    const char *name_;
    bool wasSet_;
    QByteArray before_;
};

} // namespace testing
