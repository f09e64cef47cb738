// The Retouch library called by a program that has no QApplication: it never makes one.

#include "renditions/EditorLink.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace vmk {
namespace {

TEST(RetouchWithoutApplication, ReturnsCancelAtOnce)
{
    void *library = dlopen(VMK_RETOUCH_MODULE, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<DoImageEditFunction>(dlsym(library, "DoImageEdit"));
    ASSERT_NE(entry, nullptr);
    int photo = 0;
    EXPECT_EQ(entry(nullptr, &photo, false, nullptr), 2);
    EXPECT_EQ(entry("/no/such/picture.jpg", nullptr, false, nullptr), 2);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    dlclose(library);
}

} // namespace
} // namespace vmk
