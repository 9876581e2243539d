// The report of a run of one pass, in the native program's layout (src/platform/files/
// report_file.h, schema/report.schema.json): the same keys in the same order, with the host as
// the browser or Node describes it and its user agent.
export const report_format = 2;

// "sha256:" and the hexadecimal SHA-256 of the drawing's rows, by the platform's own crypto.
export async function drawingDigest(rows) {
  const digest = new Uint8Array(await globalThis.crypto.subtle.digest('SHA-256', rows));
  return 'sha256:' + Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// UTC to the whole second: "2026-12-24T06:40:00Z".
function utcTimestamp(date) {
  return date.toISOString().replace(/\.\d{3}Z$/, 'Z');
}

// The statistics of one value (benchmark/statistics.h): no spread, and no standard deviation.
function statisticsOfOne(value) {
  return { mean: value, standard_deviation: null, median: value, median_absolute_deviation: 0,
           minimum: value, maximum: value };
}

// record: what the module handed over (module_host.js); display: "browser" or "none";
// host: processor_model, processor_count, operating_system, kernel, processor_max_mhz,
// frequency_governor, memory_bytes and user_agent.
export function buildReport({ record, digest, display, host }) {
  const { totals, build } = record;
  return {
    format: report_format,
    program: { name: 'quorlane', version: build.version },
    started_at: utcTimestamp(record.started_at),
    run: { passes: 1, warmup_passes: 0, display, terminal_graphics: null, scale: null,
           output_is_terminal: false },
    passes: [{ monotonic_seconds: record.monotonic_seconds,
               result: { text: record.text, seconds: record.seconds } }],
    statistics: { monotonic_seconds: statisticsOfOne(record.monotonic_seconds),
                  result_seconds: statisticsOfOne(record.seconds) },
    ns_per_point: totals.points_plotted === 0
                      ? null
                      : (record.monotonic_seconds * 1e9) / totals.points_plotted,
    totals: {
      viewports: totals.viewports,
      viewport_attempts: totals.viewport_attempts,
      random_draws: totals.random_draws,
      points_plotted: totals.points_plotted,
      points_inside: totals.points_inside,
    },
    drawing: { rows: '40-199', digest },
    build: {
      version: build.version,
      revision: build.revision,
      compiler: build.compiler,
      build_type: build.build_type,
      compiler_flags: build.compiler_flags,
    },
    host: {
      processor_model: host.processor_model,
      processor_count: host.processor_count,
      operating_system: host.operating_system,
      kernel: host.kernel,
      processor_max_mhz: host.processor_max_mhz ?? null,
      frequency_governor: host.frequency_governor ?? null,
      memory_bytes: host.memory_bytes ?? null,
      user_agent: host.user_agent,
    },
    // The web host reads no processor time or load: nothing is noticed to warn of.
    warnings: [],
  };
}

export function reportText(report) {
  return JSON.stringify(report, null, 2) + '\n';
}
