// The page's glue, run before the program: the queue through which the
// browser's events reach the program one at a time, the ready promise the
// page's users wait on, the card folder's picker and drop, and the
// downloads of a browser without folder access. Every decision is the
// program's; this only carries events in and calls out.

// Events by number, handled by TApplication::Run one at a time. A timer's
// tick is queued once however long the program is busy: ticks do not pile up.
Module.vantrelQueue = [];
Module.vantrelWake = null;
Module.vantrelPost = function (event, coalesce) {
  if (coalesce && Module.vantrelQueue.includes(event)) {
    return;
  }
  Module.vantrelQueue.push(event);
  if (Module.vantrelWake) {
    const wake = Module.vantrelWake;
    Module.vantrelWake = null;
    wake();
  }
};
Module.vantrelNextEvent = async function () {
  while (Module.vantrelQueue.length === 0) {
    await new Promise((resolve) => { Module.vantrelWake = resolve; });
  }
  return Module.vantrelQueue.shift();
};

// The checked state of each radio button of a group onto its <label>
// (data-checked, aria-checked), for the page's tests and styles.
Module.vantrelShowChecked = function (group) {
  for (const label of group.querySelectorAll('label.radio')) {
    const checked = label.firstChild.checked ? 'true' : 'false';
    label.dataset.checked = checked;
    label.setAttribute('aria-checked', checked);
  }
};

// Resolved once the window is built and its creation handler has run, or
// once the card's folder is asked for.
window.vantrelReady = new Promise((resolve) => { Module.vantrelSetReady = resolve; });

// A file call's answer to the program (settings/web/fileservices.cpp): the
// bytes in a malloc'd buffer and their count in *size, or, with *size -1,
// the error's name, a line feed and its message, ended by a NUL.
Module.vantrelGive = function (size, bytes) {
  const buffer = _malloc(Math.max(bytes.length, 1));
  HEAPU8.set(bytes, buffer);
  HEAP32[size >> 2] = bytes.length;
  return buffer;
};
Module.vantrelGiveError = function (size, error) {
  console.warn('vantrel-setup: file call failed:', error.name, error.message);
  const text = new TextEncoder().encode(String(error.name) + '\n' + String(error.message) + '\0');
  const buffer = Module.vantrelGive(size, text);
  HEAP32[size >> 2] = -1;
  return buffer;
};

// The card's folder, a FileSystemDirectoryHandle, once the user gave one.
Module.vantrelCard = null;

Module.vantrelFolderAccess = function () {
  return typeof window.showDirectoryPicker === 'function' ||
    (typeof DataTransferItem === 'function' && 'getAsFileSystemHandle' in DataTransferItem.prototype);
};

// Writing needs the user's "allow"; a refusal is not final here: each write
// asks again, and what the browser then says is named in the error box.
Module.vantrelAskWrite = async function (folder) {
  try {
    if ((await folder.queryPermission({ mode: 'readwrite' })) !== 'granted') {
      await folder.requestPermission({ mode: 'readwrite' });
    }
  } catch (e) {
    console.warn('vantrel-setup: write permission not granted:', e.name, e.message);
  }
};

// The folder question is on the page from its first paint (shell.html); a
// folder given before the program asks for it waits for it here.
Module.vantrelGivenFolder = null;
Module.vantrelFolderWanted = null;
Module.vantrelGiveFolder = async function (folder) {
  await Module.vantrelAskWrite(folder); // asked at once, while the user's gesture counts
  if (Module.vantrelFolderWanted) {
    const take = Module.vantrelFolderWanted;
    Module.vantrelFolderWanted = null;
    take(folder);
  } else {
    Module.vantrelGivenFolder = folder;
  }
};

// Waits for a folder: chosen with the picker or dropped on the page.
Module.vantrelChooseFolder = async function () {
  const section = document.getElementById('CardFolder');
  section.hidden = false;
  Module.vantrelSetReady();
  let folder = Module.vantrelGivenFolder;
  Module.vantrelGivenFolder = null;
  if (!folder) {
    folder = await new Promise((resolve) => { Module.vantrelFolderWanted = resolve; });
  }
  Module.vantrelCard = folder;
  section.hidden = true;
  document.getElementById('CardFolderMessage').textContent = '';
};

// Not asked at all where no folder can be written (the program says so).
document.getElementById('CardFolder').hidden = !Module.vantrelFolderAccess();
document.getElementById('ChooseFolder').hidden = typeof window.showDirectoryPicker !== 'function';
document.getElementById('ChooseFolder').addEventListener('click', async () => {
  const message = document.getElementById('CardFolderMessage');
  try {
    await Module.vantrelGiveFolder(await window.showDirectoryPicker({ id: 'card', mode: 'readwrite' }));
  } catch (e) {
    // Cancelled, or a folder the browser keeps to itself (a system folder,
    // a whole drive on some systems): it says AbortError either way.
    console.warn('vantrel-setup: folder picker:', e.name, e.message);
    message.textContent = e.name === 'AbortError'
      ? 'No folder was chosen. If the browser refused the card\'s folder, drag the card\'s icon from your file manager onto this page instead.'
      : 'The browser could not open that folder (' + e.message + '). Drag the card\'s icon onto this page instead.';
  }
});

// A folder dropped anywhere on the page while the question is shown;
// anything dropped otherwise is ignored rather than opened in place of the page.
document.addEventListener('dragover', (e) => { e.preventDefault(); });
document.addEventListener('drop', (e) => {
  e.preventDefault();
  const item = e.dataTransfer && e.dataTransfer.items[0];
  if (document.getElementById('CardFolder').hidden || !item || typeof item.getAsFileSystemHandle !== 'function') {
    return;
  }
  // Asked for at once: the item is readable only while the event runs.
  const handle = item.getAsFileSystemHandle();
  const message = document.getElementById('CardFolderMessage');
  handle.then((folder) => {
    if (folder && folder.kind === 'directory') {
      Module.vantrelGiveFolder(folder);
    } else {
      message.textContent = 'That is a file: drop the card\'s folder (the card\'s icon) instead.';
    }
  }, (error) => {
    message.textContent = 'The browser could not open what was dropped (' + error.message + ').';
  });
});

// Whether the user goes on with a folder that does not look like a card.
Module.vantrelUseAnyway = function () {
  const section = document.getElementById('NotACard');
  section.hidden = false;
  return new Promise((resolve) => {
    const answer = (useIt) => {
      section.hidden = true;
      if (!useIt) {
        Module.vantrelCard = null;
      }
      resolve(useIt);
    };
    document.getElementById('UseFolderAnyway').onclick = () => answer(true);
    document.getElementById('ChooseAgain').onclick = () => answer(false);
    document.getElementById('UseFolderAnyway').focus();
  });
};

// A browser without folder access: each written file is offered as the
// download of its name, saved once the window gives way (vantrelClosePage).
Module.vantrelOfferDownload = function (name, blob) {
  const link = document.getElementById(name === 'usercfg.txt' ? 'DownloadUsercfg' : 'DownloadSavedSelections');
  if (link.href) {
    URL.revokeObjectURL(link.href);
  }
  link.href = URL.createObjectURL(blob);
};

// The window gives way to what became of the files: written on the card,
// offered as downloads, or nothing written.
Module.vantrelClosePage = function () {
  document.getElementById('Form1').hidden = true;
  document.getElementById('NoFolderAccess').hidden = true;
  const written = Module.vantrelWritten || {};
  const both = written['usercfg.txt'] === true && written['Save Config.txt'] === true;
  if (both && Module.vantrelCard) {
    document.getElementById('Written').hidden = false;
  } else if (both) {
    document.getElementById('Downloads').hidden = false;
    document.getElementById('DownloadUsercfg').click();
    document.getElementById('DownloadSavedSelections').click();
  } else {
    const some = Object.keys(written).filter((name) => written[name]);
    if (some.length > 0) {
      document.getElementById('ClosedText').textContent = some.join(' and ') +
        ' was written earlier, the other file was not. Eject the card before you pull it. You can close this tab.';
    }
    document.getElementById('Closed').hidden = false;
  }
};
