#pragma once

#include "ui/common/MessageSeam.h"

#include <cstdio>

// A message seam for benchmarks: messages go to stderr, input boxes are
// cancelled, questions are answered YA so the run carries on.
class SilentSeam final : public MessageSeam
{
public:
    void message(const QString& text, Icon, const QString&) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool question(const QString& text, Icon, const QString&) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return true;
    }
    void info(const QString&) override {}
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return {}; }
};
