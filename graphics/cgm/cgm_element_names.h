// The standard names of CGM elements (ISO 8632-1, every version), for tools and messages.
#pragma once

// The name of an element, as "POLYLINE" for class 4, id 1; null when the standard has none.
const char* CgmElementName(int elementClass, int id);
