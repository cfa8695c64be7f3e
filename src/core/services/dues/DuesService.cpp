#include "core/services/dues/DuesService.h"

DuesService::DuesService(KioskParts& parts) : m_parts(parts) {}
