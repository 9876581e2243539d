// Writing under Node as the native program writes: standard output, where a closed pipe drops
// what follows and ends nothing, and the report's file, whose write is tried before the run, so
// that a path that cannot be written is refused then, and which fails with a reason after it,
// leaving what stood at the path as it was.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import util from 'node:util';

// The system's words for a failed call ("no such file or directory").
export function reasonOf(error) {
  return util.getSystemErrorMap().get(error.errno)?.[1] ?? error.message;
}

const pause = new Int32Array(new SharedArrayBuffer(4));

// Writes all of `bytes` to `fd`, waiting where it is non-blocking and full (a FIFO opened
// without blocking, a pipe that another process made so); throws what else stops it.
export function writeAll(fd, bytes) {
  for (let at = 0; at < bytes.length;) {
    try {
      at += fs.writeSync(fd, bytes, at);
    } catch (error) {
      if (error.code !== 'EAGAIN') throw error;
      Atomics.wait(pause, 0, 0, 1);
    }
  }
}

let outputClosed = false;

// Standard output: a failed write (its reader gone, a full device) is not reported and ends
// nothing; the rest of the transcript is dropped, and the run goes on to its end.
export function writeOutput(bytes) {
  if (outputClosed) return;
  try {
    writeAll(1, bytes);
  } catch {
    outputClosed = true;
  }
}

// Standard error: the module's refusal of its arguments; a write that fails ends nothing either.
export function writeErrorOutput(bytes) {
  try {
    writeAll(2, bytes);
  } catch {}
}

const max_links_followed = 40;  // as the kernel follows them

// A path's folder and its last name, which is empty where the path ends in "/".
function split(file) {
  const slash = file.lastIndexOf('/');
  if (slash < 0) return { folder: '.', name: file };
  return { folder: slash === 0 ? '/' : file.slice(0, slash), name: file.slice(slash + 1) };
}

// Where a chain of symlinks from `file` ends, following the text of each link, so that the
// file at its end is replaced and the links stay links: its folder and its name.
function placeOf(file) {
  for (let followed = 0; followed <= max_links_followed; ++followed) {
    if (!lstatOrNull(file)?.isSymbolicLink()) return split(file);
    const text = fs.readlinkSync(file);
    file = text.startsWith('/') ? text : `${split(file).folder}/${text}`;
  }
  throw Object.assign(new Error('too many levels of symbolic links'), { code: 'ELOOP' });
}

// A temporary file's name beside the target: a dot and seven letters or digits, which fits
// wherever any name fits.
function temporaryName() {
  const letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
  return '.' + Array.from(crypto.randomBytes(7), (byte) => letters[byte % letters.length]).join('');
}

// A new, empty temporary file in `folder`, with the mode a new file gets (0666 less the umask).
// Throws why none could be made. Where the folder is there and it is the new file that it does
// not take, the folder is named: a read-only folder, or one of /proc, which answers "no such
// file or directory" to any new name (so that reason, which would call the target missing, is
// left out).
function createTemporary(folder) {
  const { O_WRONLY, O_CREAT, O_EXCL } = fs.constants;
  fs.statSync(folder);
  for (let attempt = 0; ; ++attempt) {
    const file = path.join(folder, temporaryName());
    try {
      return { file, fd: fs.openSync(file, O_WRONLY | O_CREAT | O_EXCL, 0o666) };
    } catch (error) {
      if (error.code === 'EEXIST' && attempt < 100) continue;
      // The process's own limits on descriptors are no refusal of the folder's.
      if (['EMFILE', 'ENFILE', 'ENOTDIR'].includes(error.code)) throw error;
      const refusal = `the folder ${JSON.stringify(folder)} takes no new files`;
      throw new Error(error.code === 'ENOENT' ? refusal : `${refusal}: ${reasonOf(error)}`);
    }
  }
}

function lstatOrNull(file) {
  try {
    return fs.lstatSync(file);
  } catch (error) {
    if (error.code !== 'ENOENT') throw error;
    return null;
  }
}

// Makes a temporary file beside `place` and removes it: throws why one cannot be made there.
function probeBeside(place) {
  const probe = createTemporary(place.folder);
  fs.closeSync(probe.fd);
  fs.unlinkSync(probe.file);
}

// Whether the kernel would refuse to rename a file over `info`, the file at `place`, though
// its folder takes new files: the sticky bit keeps others' files in a shared folder (/tmp)
// from being replaced, but by root.
function replacingIsForbidden(place, info) {
  const folder = fs.statSync(place.folder);
  const user = process.geteuid();
  return (folder.mode & fs.constants.S_ISVTX) !== 0 && info.uid !== user && folder.uid !== user &&
         user !== 0;
}

// What the report's write needs, tried now. Gives the way it will be written: into standard
// output or error where the path leads to one of them; into a device or a FIFO opened now and
// kept open (its reader then sees no end before the report); or whole, as a new file renamed
// over the path, for a new name or a regular file, where a temporary file can be made beside it.
// Throws the reason it cannot be written.
export function checkReport(file) {
  try {
    let info = null;
    try {
      info = fs.statSync(file);
    } catch (error) {
      if (error.code !== 'ENOENT') throw error;
    }
    if (info === null) {
      // A new name, perhaps at the end of a symlink that leads to nothing yet.
      const place = placeOf(file);
      if (['', '.', '..'].includes(place.name)) throw new Error('it is a directory');
      probeBeside(place);
      return { file };
    }
    if (info.isDirectory()) throw new Error('it is a directory');
    if (info.isSocket()) throw new Error('it is a socket');
    for (const stream of [1, 2]) {
      const opened = fs.fstatSync(stream);
      if (opened.dev === info.dev && opened.ino === info.ino) return { fd: stream, kept: true };
    }
    if (info.isFile()) {
      // Replaced where the chain of links to it ends, unless that chain names no path of its
      // own (/proc/self/fd/N of a file that has been removed): then written into as it is.
      const place = placeOf(file);
      const end = lstatOrNull(path.join(place.folder, place.name));
      if (end?.dev !== info.dev || end?.ino !== info.ino) return { straight: file };
      probeBeside(place);
      if (replacingIsForbidden(place, info)) {
        throw Object.assign(new Error('operation not permitted'), { code: 'EPERM' });
      }
      return { file };
    }
    const { O_WRONLY, O_NONBLOCK } = fs.constants;
    try {
      return { fd: fs.openSync(file, info.isFIFO() ? O_WRONLY | O_NONBLOCK : O_WRONLY) };
    } catch (error) {
      if (error.code === 'ENXIO' && info.isFIFO()) throw new Error('it is a FIFO with no reader');
      throw error;
    }
  } catch (error) {
    throw new Error(error.code ? reasonOf(error) : error.message);
  }
}

// Writes `text` as the whole of `file`: into a temporary file beside it, flushed to the disk,
// then renamed over it, so that the path holds either all of it or what it held before. A
// replaced file keeps its mode, and its owner and group where the process may give them.
function writeWhole(file, text) {
  const place = placeOf(file);
  const replaced = lstatOrNull(path.join(place.folder, place.name));
  const temporary = createTemporary(place.folder);
  let open = true;
  try {
    if (replaced !== null) {
      try {
        fs.fchownSync(temporary.fd, replaced.uid, replaced.gid);
      } catch {
        try {
          fs.fchownSync(temporary.fd, -1, replaced.gid);
        } catch {}
      }
      fs.fchmodSync(temporary.fd, replaced.mode & 0o7777);
    }
    writeAll(temporary.fd, Buffer.from(text));
    fs.fsyncSync(temporary.fd);
    open = false;
    fs.closeSync(temporary.fd);
    fs.renameSync(temporary.file, path.join(place.folder, place.name));
  } catch (error) {
    if (open) fs.closeSync(temporary.fd);
    fs.rmSync(temporary.file, { force: true });
    throw error;
  }
}

// Writes the report's text where checkReport said; throws the reason it could not be written.
export function writeReport(target, text) {
  try {
    if (target.file !== undefined) {
      writeWhole(target.file, text);
      return;
    }
    if (target.straight !== undefined) {
      const fd = fs.openSync(target.straight, fs.constants.O_WRONLY | fs.constants.O_TRUNC);
      try {
        writeAll(fd, Buffer.from(text));
      } finally {
        fs.closeSync(fd);
      }
      return;
    }
    writeAll(target.fd, Buffer.from(text));
    if (!target.kept) fs.closeSync(target.fd);
  } catch (error) {
    throw new Error(reasonOf(error));
  }
}
