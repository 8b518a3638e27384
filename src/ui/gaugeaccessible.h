#pragma once

// Makes screen readers read the gauge through an interface of its own (see
// gaugeaccessible.cpp). Called by the gauge before its first accessibility
// event; later calls do nothing.
void installGaugeAccessible();
