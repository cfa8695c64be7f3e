#pragma once

#include "core/data/Result.h"
#include "ui/common/MessageSeam.h"

// Shows a failure of the core in one modal message, in words a holder
// understands and chosen by the error's kind, with the server's text for the
// operator where it helps.
void showErrorMessage(MessageSeam& messages, const Error& error);
