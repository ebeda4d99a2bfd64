#pragma once
// A temporary data folder that processors constructed during the object's
// lifetime find through the install-path environment variable; deleted
// afterwards, and the variable restored. ScopedEnvironment sets or removes
// any environment variable for its lifetime.

#include "processor/settings/DataFolder.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <stdexcept>
#include <optional>
#include <string>

namespace testing_support {

class ScopedEnvironment {
public:
    // value null: the variable is removed.
    ScopedEnvironment(const char* variable, const char* value) : name(variable)
    {
        if (const char* old = std::getenv(variable))
            saved = old;
        set(value);
    }
    ~ScopedEnvironment() { set(saved ? saved->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const char* value) const
    {
#ifdef _WIN32
        _putenv_s(name.c_str(), value != nullptr ? value : "");
#else
        if (value != nullptr)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
#endif
    }

    std::string name;
    std::optional<std::string> saved;
};

// A new, empty folder in the temporary folder, named prefix and six random
// characters. Made in one step, so that test programs run side by side never
// share (and delete) each other's folder.
inline juce::File makeTemporaryFolder(const std::string& prefix)
{
    std::string path = juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName().toStdString() + "/"
                       + prefix + "-XXXXXX";
    if (::mkdtemp(path.data()) == nullptr)
        throw std::runtime_error("no temporary folder: " + path);
    return juce::File(path);
}

class ScopedDataFolder {
public:
    // folderName: the data folder below a new temporary folder.
    explicit ScopedDataFolder(const juce::String& folderName = "KQV1x")
        : root(makeTemporaryFolder("kqv-data")),
          folder(root.getChildFile(folderName)),
          variable(kqv::kInstallPathVariable, folder.getFullPathName().toRawUTF8())
    {
        folder.createDirectory();
    }

    ~ScopedDataFolder() { root.deleteRecursively(); }

    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

    // A file below the data folder ('/' separated), its folders created.
    juce::File file(const juce::String& relative) const
    {
        auto f = folder.getChildFile(relative);
        f.getParentDirectory().createDirectory();
        return f;
    }

    const juce::File root;
    const juce::File folder;

private:
    ScopedEnvironment variable;
};

} // namespace testing_support
