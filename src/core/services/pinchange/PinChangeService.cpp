#include "core/services/pinchange/PinChangeService.h"

PinChangeService::PinChangeService(KioskParts& parts) : m_parts(parts) {}
