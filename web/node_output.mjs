// Writing under Node as the native program writes: standard output, where a closed pipe drops
// what follows and ends nothing, and the report's file, whose write is tried before the run, so
// that a path that cannot be written is refused then, and which fails with a reason after it.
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

// What the report's write needs, tried now. Gives the way it will be written: into standard
// output or error where the path leads to one of them; into a device or a FIFO opened now and
// kept open (its reader then sees no end before the report); or as a file of that name, which
// exists and opens for writing, or is new in a folder that takes new files. Throws the reason
// it cannot be written.
export function checkReport(file) {
  let info = null;
  try {
    info = fs.statSync(file);
  } catch (error) {
    if (error.code !== 'ENOENT') throw new Error(reasonOf(error));
  }
  if (info === null) {
    try {
      fs.accessSync(path.dirname(path.resolve(file)), fs.constants.W_OK | fs.constants.X_OK);
    } catch (error) {
      throw new Error(reasonOf(error));
    }
    return { file };
  }
  if (info.isDirectory()) throw new Error('it is a directory');
  if (info.isSocket()) throw new Error('it is a socket');
  for (const stream of [1, 2]) {
    const opened = fs.fstatSync(stream);
    if (opened.dev === info.dev && opened.ino === info.ino) return { fd: stream, kept: true };
  }
  const { O_WRONLY, O_NONBLOCK } = fs.constants;
  let fd;
  try {
    fd = fs.openSync(file, info.isFIFO() ? O_WRONLY | O_NONBLOCK : O_WRONLY);
  } catch (error) {
    throw new Error(error.code === 'ENXIO' && info.isFIFO() ? 'it is a FIFO with no reader'
                                                            : reasonOf(error));
  }
  if (info.isFile()) {
    fs.closeSync(fd);
    return { file };
  }
  return { fd };
}

// Writes the report's text where checkReport said; throws the reason it could not be written.
export function writeReport(target, text) {
  try {
    if (target.file !== undefined) {
      fs.writeFileSync(target.file, text);
      return;
    }
    writeAll(target.fd, Buffer.from(text));
    if (!target.kept) fs.closeSync(target.fd);
  } catch (error) {
    throw new Error(reasonOf(error));
  }
}
