#pragma once
// The user's measurement system, as lengths on paper are shown: 1 inches, 0 metric (the values of the
// classic "iMeasure" setting; any other value means inches). Taken from the locale's LC_MEASUREMENT
// (LC_ALL, LC_MEASUREMENT, LANG); inches when none is set or it is "C" or "POSIX". Tests and the
// program may set it.
enum : int { msMetric = 0, msInches = 1 };

// The override when one is set, else LocaleMeasurementSystem().
int MeasurementSystem();
// Overrides the locale's answer until ResetMeasurementSystem.
void SetMeasurementSystem(int Value);
void ResetMeasurementSystem();
// The locale's own answer (msInches or msMetric), ignoring any override.
int LocaleMeasurementSystem();
