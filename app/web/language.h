#pragma once

// The page in the language chosen (translation.h): its <html lang> names
// it, and the page's glue takes its own texts from the same catalogue
// through Module.vantrelTr(english), which until then gives the English.
void ShowPageLanguage();
