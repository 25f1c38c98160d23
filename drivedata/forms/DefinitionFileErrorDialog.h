#pragma once
// The window of the definition-file loader's error: an error box with the
// file, section, line number and error, and the buttons OK and Abort.

// Makes the box the answer to the loader's error questions. Start-up calls it once.
void RegisterDefinitionFileErrorPresenter();
