/*
 * Loads the system's zlib shared library from a byte buffer with LoadMemoryModuleSymbol and calls
 * the function it finds. The result is checked against the zlib this test links. Inputs that
 * cannot be loaded must give a null address together with a non-empty error.
 */
#include "os/MemoryModule.h"

#include <QFile>

#include <zlib.h>

#include <gtest/gtest.h>

namespace zelto::testing {
namespace {

QByteArray ZlibImage()
{
    // The fixed multiarch path makes the function return an empty array where that file is absent,
    // and the ASSERT on emptiness then stops the test.
    QFile library(QStringLiteral("/usr/lib/x86_64-linux-gnu/libz.so.1"));
    return library.open(QIODevice::ReadOnly) ? library.readAll() : QByteArray();
}

TEST(MemoryModule, ALibraryHeldInMemoryLoadsAndItsFunctionsRun)
{
    const QByteArray image = ZlibImage();
    ASSERT_FALSE(image.isEmpty());
    const os::MemoryModuleSymbol version = os::LoadMemoryModuleSymbol(image, "zlib-test", "zlibVersion");
    ASSERT_NE(version.address, nullptr) << qPrintable(version.error);
    // Both sides return a version string, so STREQ compares text: the copy loaded from memory must
    // report the same version as the linked library.
    EXPECT_STREQ(reinterpret_cast<const char *(*)()>(version.address)(), zlibVersion());
}

TEST(MemoryModule, WhatCannotBeLoadedSaysWhy)
{
    const struct {
        const char *what;
        QByteArray image;
        const char *symbol;
    } cases[] = {
        { "empty", QByteArray(), "zlibVersion" },
        { "not a library", QByteArray(4096, 'x'), "zlibVersion" },
        { "no such symbol", ZlibImage(), "no_such_function" },
    };
    for (const auto &test : cases) {
        const os::MemoryModuleSymbol loaded = os::LoadMemoryModuleSymbol(test.image, "zelto-test", test.symbol);
        EXPECT_EQ(loaded.address, nullptr) << test.what;
        EXPECT_FALSE(loaded.error.isEmpty()) << test.what;
    }
}

} // namespace
} // namespace zelto::testing
