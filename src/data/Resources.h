#pragma once

// Makes the compiled-in resources (schema, icons, emblem, style sheet) reachable; the library
// is static, so they must be registered by hand. Safe to call more than once.
void initProgramResources();
