#pragma once

#include "ui/common/MessageSeam.h"

#include <cstdio>

// A message seam for benchmarks: messages go to stderr, input boxes are cancelled.
class SilentSeam final : public MessageSeam
{
public:
    void message(const QString& text, Icon, const QString&) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void info(const QString&) override {}
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return {}; }
};
