/*
 * Picks inches or metric from the environment's locale unless an override is held in gOverride,
 * which outlives calls and is shared by the whole program.
 */
#include "platform/measurement_system.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

std::optional<int> gOverride;

// The locale name LC_MEASUREMENT takes from the environment.
std::string MeasurementLocaleName() {
  // The first variable that is set and not empty decides; an empty LC_ALL falls through to
  // LC_MEASUREMENT.
  for (const char* variable : {"LC_ALL", "LC_MEASUREMENT", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return {};
}

}  // namespace

int LocaleMeasurementSystem() {
  const std::string name = MeasurementLocaleName();
  if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return msInches;
  // A separate locale object leaves the process's global locale alone; null means the system lacks
  // that locale.
  const locale_t locale = ::newlocale(LC_MEASUREMENT_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return msInches;
  // glibc answers 1 for metric and 2 for the US system.
  const char* answer = ::nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
  // The answer is a byte of value 1, not the character '1'.
  const int system = answer != nullptr && answer[0] == 1 ? msMetric : msInches;
  ::freelocale(locale);
  return system;
}

int MeasurementSystem() { return gOverride ? *gOverride : LocaleMeasurementSystem(); }

void SetMeasurementSystem(int Value) { gOverride = Value; }

void ResetMeasurementSystem() { gOverride.reset(); }
