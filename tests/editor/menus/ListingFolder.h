#pragma once
// A folder for the folder listings' tests: many files whose names exercise
// natural order (numbers of different widths, with and without spaces and
// leading zeros, upper and lower case, non-ASCII UTF-8, punctuation) under
// the extensions the editor lists and others, besides hidden files,
// subfolders, links to files and folders, a dangling link, a FIFO and a
// socket. And how a listing is compared with the framework's list of the
// same folder.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include <vector>

namespace kqvtest {

// Fills `folder` with `count` empty files and the special entries; returns
// false when one could not be made.
inline bool fillListingFolder(const juce::File& folder, int count)
{
    // "kick" and "Kick" are ten apart, as the extensions repeat every ten
    // files: the same number gets both, names equal but for case.
    const char* const stems[] = {"kick",  "Snare", "hat",  "Ärger",  "äpfel", "über", "Zebra",
                                 "zulu",  "日本",  "émile", "Kick",  "a  b",  "a_b"};
    const char* const extensions[] = {".wav", ".aif", ".WAV", ".skn", ".kqv", ".pat", ".txt", ".aiff", ".wav.bak", ""};
    constexpr int kStems = int(std::size(stems));
    constexpr int kExtensions = int(std::size(extensions));
    bool made = folder.createDirectory().wasOk();
    for (int i = 0; i < count; ++i) {
        const int number = i / kStems;
        juce::String numbered;
        switch (number % 4) {
        case 0: numbered = " " + juce::String(number); break;
        case 1: numbered = juce::String(number).paddedLeft('0', 4); break;
        case 2: numbered = "-" + juce::String(number) + "b"; break;
        default: numbered = " v" + juce::String(number % 7) + "." + juce::String(number); break;
        }
        made &= folder.getChildFile(juce::String::fromUTF8(stems[i % kStems]) + numbered + extensions[i % kExtensions])
                    .create()
                    .wasOk();
    }
    for (const char* hidden : {".hidden.wav", ".skn", ".x.kqv"})
        made &= folder.getChildFile(hidden).create().wasOk();
    for (const char* sub : {"folder.wav", "folder.skn", "Patterns"})
        made &= folder.getChildFile(sub).getChildFile("inner.wav").create().wasOk();
    const juce::File outside = folder.getSiblingFile(folder.getFileName() + "-outside");
    made &= outside.getChildFile("target.wav").create().wasOk();
    made &= outside.getChildFile("target.wav").createSymbolicLink(folder.getChildFile("link.wav"), false);
    made &= outside.createSymbolicLink(folder.getChildFile("folderlink.wav"), false);
    made &= outside.getChildFile("gone.skn").createSymbolicLink(folder.getChildFile("dangling.skn"), false);
    made &= ::mkfifo(folder.getChildFile("fifo.kqv").getFullPathName().toRawUTF8(), 0600) == 0;
    // A socket's mode holds the folder bit: the framework leaves it out.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder.getChildFile("socket.wav").getFullPathName().toStdString();
    made &= socketPath.size() < sizeof(address.sun_path);
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    made &= socket >= 0 && ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (socket >= 0)
        ::close(socket);
    return made;
}

// The listing holds the framework list's files in its order, where that
// order is defined: only names that compareNatural holds equal may stand
// in each other's places.
inline void expectFrameworksOrder(const std::vector<juce::File>& listed, const std::vector<juce::File>& framework)
{
    ASSERT_EQ(listed.size(), framework.size());
    std::vector<juce::File> sortedListed = listed, sortedFramework = framework;
    std::sort(sortedListed.begin(), sortedListed.end());
    std::sort(sortedFramework.begin(), sortedFramework.end());
    EXPECT_EQ(sortedListed, sortedFramework);
    for (size_t i = 0; i < listed.size(); ++i) {
        const juce::String a = listed[i].getFileName(), b = framework[i].getFileName();
        ASSERT_EQ(a.compareNatural(b), 0) << "entry " << i << ": " << a << " where the framework has " << b;
    }
}

} // namespace kqvtest
