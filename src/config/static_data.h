#pragma once

// The one place that loads every static catalogue, vocabulary first and then the rows that
// refer to it, so that a bad data file stops the start rather than a later screen.

namespace static_data {

// Loads every catalogue that is not loaded yet; a bad file raises
// catalog_loader::CatalogError naming the file, the row and the field.
void load();

}  // namespace static_data
