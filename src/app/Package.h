#pragma once
// The package's start-up and shut-down: what the units' initialisation and finalisation do, in package order,
// made explicit so that nothing depends on the order of static initialisation.
namespace quarn::shortcut::package {

// Registers the element classes in package order, then the export formats (CSV, then HTML).
void Startup();
// Releases the element and export registries.
void Shutdown();

}  // namespace quarn::shortcut::package
