// The report of a complete run, in the native program's layout (src/platform/files/report_file.h):
// the same keys in the same order, with the host as the browser or Node describes it.
export const report_format = 1;

// "sha256:" and the hexadecimal SHA-256 of the drawing's rows, by the platform's own crypto.
export async function drawingDigest(rows) {
  const digest = new Uint8Array(await globalThis.crypto.subtle.digest('SHA-256', rows));
  return 'sha256:' + Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

export function buildReport({ record, digest, display, host }) {
  const { totals, build } = record;
  return {
    format: report_format,
    program: { name: 'quorlane', version: build.version },
    result: {
      text: record.text,
      seconds: record.seconds,
      monotonic_seconds: record.monotonic_seconds,
      ns_per_point: totals.points_plotted === 0
                        ? null
                        : (record.monotonic_seconds * 1e9) / totals.points_plotted,
    },
    totals: {
      viewports: totals.viewports,
      viewport_attempts: totals.viewport_attempts,
      random_draws: totals.random_draws,
      points_plotted: totals.points_plotted,
      points_inside: totals.points_inside,
    },
    drawing: { rows: '40-199', digest },
    display,
    host: {
      processor_model: host.processor_model,
      processor_count: host.processor_count,
      operating_system: host.operating_system,
      kernel: host.kernel,
      compiler: build.compiler,
      build_type: build.build_type,
      user_agent: host.user_agent,
    },
  };
}

export function reportText(report) {
  return JSON.stringify(report, null, 2) + '\n';
}
