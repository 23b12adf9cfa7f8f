// A registry file of the test's own, in a private temporary folder, and the
// registry class's reads and writes of it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "Registry.h"
#include "Seams.h"
#include "TempFolder.h"

class RegistryFile : public testing::Test {
protected:
    void SetUp() override { platform::SetRegistryRoot(file_); }
    void TearDown() override { platform::SetRegistryRoot({}); }

    const std::filesystem::path& file() const { return file_; }

    static String Read(const String& key, const String& name)
    {
        TRegistry registry;
        if (!registry.OpenKey(key, false)) return "<no key>";
        return registry.ReadString(name);
    }
    static bool Write(const String& key, const String& name, const String& text)
    {
        TRegistry registry;
        if (!registry.OpenKey(key, true)) return false;
        try {
            registry.WriteString(name, text);
        } catch (const ERegistryException&) {
            return false;
        }
        return true;
    }

private:
    TempFolder folder_;
    std::filesystem::path file_ = folder_.path() / "nocta" / "registry.reg";
};
