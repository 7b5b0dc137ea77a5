// The page's glue, run before the program: the queue through which the
// browser's events reach the program one at a time, the ready promise the
// page's users wait on, the card folder's picker and drop, and, in a
// browser without folder access, the card read from the folder's files and
// the downloads. Every decision is the program's; this only carries events
// in and calls out.

// The page's own texts in the language shown: Module.vantrelTr(english),
// the mark by which the catalogue finds them (scripts/update-po.sh). The
// English until the program has chosen the language (app/web/language.cpp).
Module.vantrelTr = (english) => english;

// The program's WebAssembly, deflated while building (scripts/packwasm.py
// puts it here, in base64): inflated by the browser and started as
// emscripten would start it. A third of the size, which leaves the page
// room for every language's texts.
Module.vantrelWasm = 'VANTREL_DEFLATED_WASM';
Module.instantiateWasm = function (imports, receive) {
  const deflated = Uint8Array.from(atob(Module.vantrelWasm), (c) => c.charCodeAt(0));
  Module.vantrelWasm = null;
  new Response(new Blob([deflated]).stream().pipeThrough(new DecompressionStream('deflate'))).arrayBuffer()
    .then((wasm) => WebAssembly.instantiate(wasm, imports))
    .then((result) => receive(result.instance, result.module))
    .catch((error) => abort('the program could not be started: ' + error));
  return {};
};

// text with each {name} replaced by values[name], as Format does in the
// program; a {name} without a value is kept.
Module.vantrelFormat = (text, values) =>
  text.replace(/\{([A-Za-z]+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));

// Fills element with text, each {name} in it standing for the element
// parts[name], so that each language puts those where its grammar needs them.
Module.vantrelFill = function (element, text, parts) {
  element.replaceChildren();
  for (const piece of text.split(/(\{[A-Za-z]+\})/)) {
    const name = piece.startsWith('{') ? piece.slice(1, -1) : '';
    if (name in parts) {
      element.append(parts[name]);
    } else if (piece) {
      element.append(piece);
    }
  }
};

// The page's own texts (shell.html holds their places): filled in English
// at once, and again once the program has chosen the language
// (Module.vantrelChooseFolder). The folder question, the downloads' links
// and the closing screens may show later; their texts are in place by then.
Module.vantrelShowTexts = function () {
  const byId = (id) => document.getElementById(id);
  const show = (id, text) => { byId(id).textContent = text; };
  show('NoFolderAccess', Module.vantrelTr('This browser cannot write into a folder, so the two files are offered as downloads for you to copy onto the camera\'s card. In Chrome or Edge this page writes them onto the card directly.'));
  show('CardFolderText', Module.vantrelTr('This page sets up the camera through two files, usercfg.txt and Save Config.txt, in the root folder of the camera\'s card. Choose that folder, or drag the card\'s icon onto this page.'));
  show('NextWrite', Module.vantrelTr('The browser then asks whether this page may edit the files in that folder: allow it, so that the page can write the two files there.'));
  show('NextRead', Module.vantrelTr('The browser may then ask whether to upload the folder\'s files: allow it; the page only reads the choices saved on the card last time, and nothing leaves this computer.'));
  show('ChooseFolder', Module.vantrelTr('Choose the camera card\'s folder'));
  show('SkipFolder', Module.vantrelTr('Skip, and start from the default settings'));
  show('NotACardTitle', Module.vantrelTr('This does not look like the camera\'s card'));
  show('NotACardText', Module.vantrelTr('The folder holds no DCIM folder. The camera reads its settings only from the root folder of its card.'));
  show('UseFolderAnyway', Module.vantrelTr('Use this folder anyway'));
  show('ChooseAgain', Module.vantrelTr('Choose another folder'));
  show('WrittenTitle', Module.vantrelTr('Both files are written'));
  show('WrittenFolder', Module.vantrelTr('the card\'s folder'));
  // TRANSLATORS: {folder} is "the card's folder", or the folder's name as 'the folder "{name}"' says it.
  Module.vantrelFill(byId('WrittenText'), Module.vantrelTr('usercfg.txt and Save Config.txt are now in {folder}. Eject the card (Eject, or Safely Remove) before you pull it: the browser does not make sure the files are on the card itself until then.'),
    { folder: byId('WrittenFolder') });
  show('ClosedTitle', Module.vantrelTr('Closed'));
  show('ClosedText', Module.vantrelTr('Nothing was written. You can close this tab.'));
  show('DownloadsTitle', Module.vantrelTr('Copy the two files onto the card'));
  // TRANSLATORS: {usercfg} and {saved} are the two files' download links, usercfg.txt and Save Config.txt; keep the file names as they are.
  Module.vantrelFill(byId('DownloadsText'), Module.vantrelTr('Your browser saves the two files as downloads: {usercfg} and {saved}. Copy both into the root folder of the camera\'s card (the folder that holds DCIM), replacing the files there, under exactly these names: a browser that saved one as "usercfg (1).txt" must have it renamed. Then eject the card before you pull it.'),
    { usercfg: byId('DownloadUsercfg'), saved: byId('DownloadSavedSelections') });
  // TRANSLATORS: the error box's icon, as screen readers name it.
  byId('ErrorBoxIcon').setAttribute('aria-label', Module.vantrelTr('Error'));
  // TRANSLATORS: the error box's one button.
  show('ErrorBoxOK', Module.vantrelTr('OK'));
};
Module.vantrelShowTexts();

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

// The card's folder once the user gave one: a FileSystemDirectoryHandle, or
// in a browser without folder access a read-only folder (below).
Module.vantrelCard = null;

// The card's folder if the page may write into it.
Module.vantrelWritableCard = function () {
  return Module.vantrelCard && !Module.vantrelCard.readOnly ? Module.vantrelCard : null;
};

// A browser without folder access reads the card from the files of its
// folder as the browser lists them: the top level's files by name (each a
// function that gives its File) and the names of its folders. It answers
// the few calls of a directory handle that reading makes.
Module.vantrelReadOnlyFolder = function (files, folders) {
  const missing = (name) => Promise.reject(new DOMException(name + ' is not in the folder', 'NotFoundError'));
  return {
    readOnly: true,
    getFileHandle: (name) => (files.has(name) ? Promise.resolve({ getFile: files.get(name) }) : missing(name)),
    getDirectoryHandle: (name) => (folders.has(name) ? Promise.resolve({}) : missing(name)),
  };
};

// The folder input's files: each with its path under the chosen folder
// ("card/DCIM/100/A.MOV"); one file given alone has none.
Module.vantrelFolderOfFiles = function (list) {
  const files = new Map();
  const folders = new Set();
  for (const file of list) {
    const path = file.webkitRelativePath ? file.webkitRelativePath.split('/').slice(1) : [file.name];
    if (path.length === 1) {
      files.set(path[0], () => Promise.resolve(file));
    } else {
      folders.add(path[0]);
    }
  }
  return Module.vantrelReadOnlyFolder(files, folders);
};

// A dropped folder's entries, its top level only: a card's DCIM may hold
// thousands of files, none of them needed.
Module.vantrelFolderOfEntry = async function (entry) {
  const files = new Map();
  const folders = new Set();
  const reader = entry.createReader();
  for (;;) {
    const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
    if (batch.length === 0) {
      break;
    }
    for (const child of batch) {
      if (child.isDirectory) {
        folders.add(child.name);
      } else if (child.isFile) {
        files.set(child.name, () => new Promise((resolve, reject) => child.file(resolve, reject)));
      }
    }
  }
  return Module.vantrelReadOnlyFolder(files, folders);
};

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
// folder given (or skipped: null) before the program asks for it waits for
// it here.
Module.vantrelGivenFolder = undefined;
Module.vantrelFolderWanted = null;
Module.vantrelGiveFolder = async function (folder) {
  if (folder && !folder.readOnly) {
    await Module.vantrelAskWrite(folder); // asked at once, while the user's gesture counts
  }
  if (Module.vantrelFolderWanted) {
    const take = Module.vantrelFolderWanted;
    Module.vantrelFolderWanted = null;
    take(folder);
  } else {
    Module.vantrelGivenFolder = folder;
  }
};

// Waits for a folder: chosen or dropped on the page; null when the user
// skips it (only where the card is read, not written).
Module.vantrelChooseFolder = async function () {
  const section = document.getElementById('CardFolder');
  Module.vantrelShowTexts(); // the language is chosen by now
  section.hidden = false;
  Module.vantrelSetReady();
  let folder = Module.vantrelGivenFolder;
  Module.vantrelGivenFolder = undefined;
  if (folder === undefined) {
    folder = await new Promise((resolve) => { Module.vantrelFolderWanted = resolve; });
  }
  Module.vantrelCard = folder;
  section.hidden = true;
  document.getElementById('CardFolderMessage').textContent = '';
  return folder !== null;
};

// Where no folder can be written, the card's folder is asked for to read
// it, which can be skipped, and the banner says so from the start.
const folderAccess = Module.vantrelFolderAccess();
document.getElementById('NoFolderAccess').hidden = folderAccess;
document.getElementById('NextWrite').hidden = !folderAccess;
document.getElementById('NextRead').hidden = folderAccess;
document.getElementById('SkipFolder').hidden = folderAccess;
document.getElementById('ChooseFolder').hidden = folderAccess && typeof window.showDirectoryPicker !== 'function';
document.getElementById('SkipFolder').addEventListener('click', () => Module.vantrelGiveFolder(null));
document.getElementById('CardFiles').addEventListener('change', (e) => {
  const folder = Module.vantrelFolderOfFiles(e.target.files);
  e.target.value = ''; // the same folder may be chosen again
  Module.vantrelGiveFolder(folder);
});
document.getElementById('ChooseFolder').addEventListener('click', async () => {
  const message = document.getElementById('CardFolderMessage');
  if (!folderAccess) {
    document.getElementById('CardFiles').click();
    return;
  }
  try {
    await Module.vantrelGiveFolder(await window.showDirectoryPicker({ id: 'card', mode: 'readwrite' }));
  } catch (e) {
    // Cancelled, or a folder the browser keeps to itself (a system folder,
    // a whole drive on some systems): it says AbortError either way.
    console.warn('vantrel-setup: folder picker:', e.name, e.message);
    message.textContent = e.name === 'AbortError'
      ? Module.vantrelTr('No folder was chosen. If the browser refused the card\'s folder, drag the card\'s icon from your file manager onto this page instead.')
      // TRANSLATORS: {reason} is the browser's own words.
      : Module.vantrelFormat(Module.vantrelTr('The browser could not open that folder ({reason}). Drag the card\'s icon onto this page instead.'), { reason: e.message });
  }
});

// A folder dropped anywhere on the page while the question is shown;
// anything dropped otherwise is ignored rather than opened in place of the page.
document.addEventListener('dragover', (e) => { e.preventDefault(); });
document.addEventListener('drop', (e) => {
  e.preventDefault();
  const item = e.dataTransfer && e.dataTransfer.items[0];
  if (document.getElementById('CardFolder').hidden || !item) {
    return;
  }
  const message = document.getElementById('CardFolderMessage');
  const notAFolder = Module.vantrelTr('That is a file: drop the card\'s folder (the card\'s icon) instead.');
  // Taken at once: the item is readable only while the event runs.
  if (!folderAccess) {
    const entry = typeof item.webkitGetAsEntry === 'function' ? item.webkitGetAsEntry() : null;
    if (!entry || !entry.isDirectory) {
      message.textContent = notAFolder;
      return;
    }
    Module.vantrelFolderOfEntry(entry).then(Module.vantrelGiveFolder, (error) => {
      // TRANSLATORS: {reason} is the browser's own words.
      message.textContent = Module.vantrelFormat(Module.vantrelTr('The browser could not read the dropped folder ({reason}). Choose it with the button instead.'), { reason: error.message });
    });
    return;
  }
  if (typeof item.getAsFileSystemHandle !== 'function') {
    return;
  }
  const handle = item.getAsFileSystemHandle();
  handle.then((folder) => {
    if (folder && folder.kind === 'directory') {
      Module.vantrelGiveFolder(folder);
    } else {
      message.textContent = notAFolder;
    }
  }, (error) => {
    // TRANSLATORS: {reason} is the browser's own words.
    message.textContent = Module.vantrelFormat(Module.vantrelTr('The browser could not open what was dropped ({reason}).'), { reason: error.message });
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
  if (both && Module.vantrelWritableCard()) {
    // The folder by the name the browser gives it, so that the owner sees
    // where the files went (a drive's root may have none).
    const name = Module.vantrelWritableCard().name;
    if (name) {
      // TRANSLATORS: {name} is the folder's name, as the browser gives it.
      document.getElementById('WrittenFolder').textContent = Module.vantrelFormat(Module.vantrelTr('the folder "{name}"'), { name: name });
    }
    document.getElementById('Written').hidden = false;
  } else if (both) {
    document.getElementById('Downloads').hidden = false;
    document.getElementById('DownloadUsercfg').click();
    document.getElementById('DownloadSavedSelections').click();
  } else {
    const some = Object.keys(written).filter((name) => written[name]);
    if (some.length > 0) {
      // One file of the two: both written is the case above.
      // TRANSLATORS: {file} is usercfg.txt or Save Config.txt.
      document.getElementById('ClosedText').textContent = Module.vantrelFormat(Module.vantrelTr('{file} was written earlier, the other file was not. Eject the card before you pull it. You can close this tab.'), { file: some[0] });
    }
    document.getElementById('Closed').hidden = false;
  }
};
