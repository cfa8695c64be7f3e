#include "core/services/pinblock/PinBlockService.h"

PinBlockService::PinBlockService(KioskParts& parts) : m_parts(parts) {}
